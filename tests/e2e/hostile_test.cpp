// Journeys against peers that misbehave or a session that ends at a bad moment: the launcher stays bounded, says what
// happened, and ends normally.
#include <gtest/gtest.h>

#include "journey.h"

namespace oru::e2e {
namespace {

// The gateway answers without mod lists, so the launcher waits ten seconds before its next attempt; SIGTERM in that
// wait ends it at once, and nothing more reaches the directory.
TEST_F(Journey, SigtermDuringTheGatewayRetryWaitEndsEveryFlow) {
    startDevserver({"gateway=empty"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    ASSERT_TRUE(WaitUntil([&] { return dev.requestsOf("gateway").size() == 1; }, kStartMs));
    Settle(500);  // the answer has arrived: the launcher waits for its next attempt
    const QStringList before = endpointsOf(dev.requests());

    EXPECT_TRUE(launcher.terminate(5000)) << "the launcher did not end normally within 5 s of SIGTERM";
    EXPECT_EQ(launcher.exitCode(), 0);
    Settle(500);
    EXPECT_EQ(endpointsOf(dev.requests()), before) << "requests after the signal";
}

// A session that ends by a kill still leaves the server the launcher connected to in the settings file.
TEST_F(Journey, KilledLauncherKeepsTheChosenServer) {
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    waitForHandshake(dev.gatePort(kFirstServer));
    launcher.kill();
    EXPECT_EQ(ws.settings(kTitle).value("Client/SID"), kFirstServerId);
}

}  // namespace
}  // namespace oru::e2e
