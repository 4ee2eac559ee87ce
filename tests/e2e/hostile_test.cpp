// Journeys against peers that misbehave or a session that ends at a bad moment: the launcher stays bounded, says what
// happened, and ends normally.
#include <gtest/gtest.h>

#include <QJsonObject>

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

// A valid server list of about 40 MiB, far over the 8 MiB a directory document may have: refused whole, said in the
// status line, never cached, and the memory stays bounded.
TEST_F(Journey, ServerListOverTheBoundIsRefusedAndSaidSo) {
    QByteArray list = R"({"serverGroup": [{"name": "大", "tag": 1}], "serverData": [)";
    const QByteArray entry =
        R"({"tag": 1, "srvid": 1, "port": 7000, "state": 1, "srvname": "大服", "srvip": "big.example", "memo": ")" +
        QByteArray(1000, 'x') + "\"},";
    while (list.size() < 40 * 1024 * 1024)
        list += entry;
    list.chop(1);
    list += "]}";
    ASSERT_TRUE(ws.writeSiteFile("serverlist.json", list));
    list.clear();
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    ASSERT_TRUE(WaitUntil([&] { return launcher.errorOutput().contains("超过 8 MiB 的上限"); }, kStartMs))
        << "no status line about the refused list";
    EXPECT_TRUE(launcher.errorOutput().contains("over the bound of 8388608 bytes"));
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_LT(launcher.peakMemory(), kMemoryBound);
    endLauncher(launcher);
    EXPECT_TRUE(ws.cachedServerInfo(kTitle).isEmpty()) << "nothing of the refused list is cached";
}

// Every directory source misbehaves in its own way: the launcher says so, stays up and ends normally.
TEST_F(Journey, MisbehavingDirectorySourcesAreReportedAndSurvived) {
    ASSERT_TRUE(ws.writeSiteFile("deep.json", QByteArray(100000, '[') + QByteArray(100000, ']')));
    struct Case {
        const char* name;
        QStringList faults;
        QString firstBackup;  // the document the first backup URL names
        QString status;
    } cases[] = {
        {"every connection reset",
         {"gateway=reset", "backup1=reset", "backup2=reset"},
         "modlist.json",
         "无法获取服务器列表..."},
        {"500 and garbage", {"gateway=500", "backup1=garbage"}, "modlist.json", "获取登陆器列表失败..."},
        {"500 and empty bodies", {"gateway=500", "backup1=empty"}, "modlist.json", "获取登陆器列表失败..."},
        {"JSON nested 100000 deep", {"gateway=500"}, "deep.json", "获取登陆器列表失败..."},
    };
    for (const Case& c : cases) {
        DevServerProcess server;
        QString error;
        ASSERT_TRUE(server.start(ws.siteFolder(), c.faults, ws.environment(), &error)) << error.toStdString();
        QJsonObject rec = record(server.gatewayUrl());
        rec["ServerListURL2"] = server.backupUrl(1).replace("modlist.json", c.firstBackup);
        rec["ServerListURL3"] = server.backupUrl(2);
        LauncherProcess process;
        startLauncher(rec, process, QString::fromLatin1(c.name).replace(u' ', u'-'));
        EXPECT_TRUE(WaitUntil([&] { return process.errorOutput().contains("status: " + c.status); }, kStartMs))
            << c.name << ": " << process.errorOutput().toStdString();
        EXPECT_FALSE(server.requestsOf("backup1").isEmpty()) << c.name;
        EXPECT_TRUE(process.isRunning()) << c.name;
        EXPECT_LT(process.peakMemory(), kMemoryBound) << c.name;
        EXPECT_TRUE(process.terminate(kExitMs)) << c.name;
        EXPECT_EQ(process.exitCode(), 0) << c.name;
    }
}

// The gate floods 100 MB without a packet end after the handshake: the launcher says once that it drops it, keeps its
// memory bounded, stays up and ends normally.
TEST_F(Journey, GateFloodKeepsMemoryBounded) {
    ASSERT_TRUE(ws.writeSiteFile("gate-script.txt", "flood 52428800\nflood 52428800\n"));
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    const int port = dev.gatePort(kFirstServer);
    waitForHandshake(port);
    EXPECT_TRUE(WaitUntil([&] { return launcher.errorOutput().contains("no packet within 65536 bytes"); }, kGateMs))
        << "the log says what happens to the flood";
    Settle(2000);
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_LT(launcher.peakMemory(), kMemoryBound);
    endLauncher(launcher);
}

}  // namespace
}  // namespace oru::e2e
