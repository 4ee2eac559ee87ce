// A player's journeys through the packed launcher against oru-devserver, observed only from outside: the requests
// the directory received, the gate handshakes, and the settings and cache files the launcher leaves at exit.
#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>

#include "journey.h"
#include "private_network.h"

namespace oru::e2e {
namespace {

// Gateway, signed mod list and signed server list, then the first server's gate; at exit the remembered server
// and the cached server list.
TEST_F(Journey, HappyPathReachesTheGateAndRemembersTheServer) {
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    const int port = dev.gatePort(kFirstServer);
    waitForHandshake(port);

    EXPECT_EQ(endpointsOf(dev.requests()),
              QStringList({"gateway 200 ok", "modlist 200 ok", "serverlist 200 ok"}));
    EXPECT_TRUE(dev.requestsOf("gateway").value(0).target.endsWith("&type=getaway"));

    endLauncher(launcher);
    EXPECT_TRUE(WaitUntil([&] { return dev.gateEvents(port).contains("disconnected"); }, 5000))
        << "the launcher closes its gate link on the way out";
    const auto settings = ws.settings(kTitle);
    EXPECT_EQ(settings.value("Client/SID"), kFirstServerId);
    EXPECT_EQ(settings.value("Client/Resolution"), "8");
    const QJsonObject cached = QJsonDocument::fromJson(ws.cachedServerInfo(kTitle).toUtf8()).object();
    EXPECT_TRUE(cached.value("serverData").isArray()) << "the server list is cached for the next start";
    EXPECT_TRUE(ws.cachedServerInfo(kTitle).contains(kFirstServer));
}

// The main gateway answers 500: four quick attempts, then the first backup's unsigned mod list; the second backup is
// never asked and the server list is fetched signed as usual.
TEST_F(Journey, MainDirectoryFailingFallsBackToTheFirstBackup) {
    startDevserver({"gateway=500"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    waitForHandshake(dev.gatePort(kFirstServer));

    EXPECT_EQ(endpointsOf(dev.requests()),
              QStringList({"gateway 500 ok", "gateway 500 ok", "gateway 500 ok", "gateway 500 ok", "backup1 200 none",
                           "serverlist 200 ok"}));
    endLauncher(launcher);
}

// The server list is served protected (marker, XXTEA, Base64) and the mod list says so; the launcher deciphers it,
// reaches the gate, and caches the deciphered text.
TEST_F(Journey, ProtectedServerListIsDeciphered) {
    ASSERT_TRUE(ws.writeSiteFile("options.ini", "[directory]\nencrypt_server_list=true\n"));
    startDevserver({});
    startLauncher(record(dev.gatewayUrl()), launcher);
    waitForHandshake(dev.gatePort(kFirstServer));
    EXPECT_EQ(endpointsOf(dev.requests()), QStringList({"gateway 200 ok", "modlist 200 ok", "serverlist 200 ok"}));

    endLauncher(launcher);
    const QString cached = ws.cachedServerInfo(kTitle);
    EXPECT_TRUE(QJsonDocument::fromJson(cached.toUtf8()).isObject()) << "cached: " << cached.left(80).toStdString();
    EXPECT_TRUE(cached.contains(kFirstServer));
}

// A first run caches the server list; on the second run every directory source fails and the launcher carries on
// with the cached list and the remembered server.
TEST_F(Journey, AllSourcesFailingUsesTheCachedServerList) {
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher, "first");
    waitForHandshake(dev.gatePort(kFirstServer));
    endLauncher(launcher);
    const QString cachedBefore = ws.cachedServerInfo(kTitle);
    ASSERT_TRUE(cachedBefore.contains(kFirstServer));
    dev.stop();

    DevServerProcess failing;
    QString error;
    ASSERT_TRUE(failing.start(ws.siteFolder(), {"gateway=500", "backup1=500", "backup2=500"}, ws.environment(),
                              &error))
        << error.toStdString();
    QJsonObject rec = record(failing.gatewayUrl());
    rec["ServerListURL2"] = failing.backupUrl(1);
    rec["ServerListURL3"] = failing.backupUrl(2);
    LauncherProcess second;
    startLauncher(rec, second, "second");
    ASSERT_TRUE(WaitUntil([&] { return !failing.requestsOf("backup2").isEmpty(); }, kGateMs))
        << failing.output().toStdString();
    Settle(2000);
    EXPECT_EQ(endpointsOf(failing.requests()),
              QStringList({"gateway 500 ok", "gateway 500 ok", "gateway 500 ok", "gateway 500 ok", "backup1 500 none",
                           "backup2 500 none"}))
        << "no server list request without a mod list";

    endLauncher(second);
    EXPECT_EQ(ws.cachedServerInfo(kTitle), cachedBefore) << "the cache survives a run without a directory";
    EXPECT_EQ(ws.settings(kTitle).value("Client/SID"), kFirstServerId);
    failing.stop();
}

// The gate accepts and closes at once: the launcher reports it, does not reconnect by itself and stays up.
TEST_F(Journey, GateRefusingTheConnectionIsNotRetried) {
    ASSERT_TRUE(ws.writeSiteFile("gate-script.txt", "token none\ndrop\n"));
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    const int port = dev.gatePort(kFirstServer);
    ASSERT_TRUE(WaitUntil([&] { return dev.gateEvents(port).contains("disconnected"); }, kGateMs))
        << dev.gateLines().join(u'\n').toStdString();
    Settle(3000);
    EXPECT_EQ(dev.gateEvents(port).count("connected"), 1) << "nothing reconnects automatically";
    EXPECT_FALSE(dev.handshakeOk(port));
    EXPECT_TRUE(launcher.isRunning());
    endLauncher(launcher);
    EXPECT_EQ(ws.settings(kTitle).value("Client/SID"), kFirstServerId) << "the server was still selected";
}

// A second launcher of the same title ends at once; the first keeps running with its gate link untouched.
TEST_F(Journey, SecondLauncherOfTheSameTitleEndsWhileTheFirstRuns) {
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    const int port = dev.gatePort(kFirstServer);
    waitForHandshake(port);
    const int requestsBefore = int(dev.requests().size());

    QString error;
    const QString packed = ws.pack(record(dev.gatewayUrl()), "launcher", &error);
    LauncherProcess second;
    ASSERT_TRUE(second.start(packed, ws.environment(), ws.runtimeFolder()));
    ASSERT_TRUE(second.waitForExit(kStartMs)) << "the second launcher must end by itself";
    EXPECT_TRUE(second.exitedNormally());
    EXPECT_EQ(second.exitCode(), 0);

    Settle(1000);
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_EQ(dev.requests().size(), requestsBefore) << "the second launcher made no directory request";
    EXPECT_EQ(dev.gateEvents(port).count("connected"), 1);
    EXPECT_FALSE(dev.gateEvents(port).contains("disconnected")) << "the first launcher's link is untouched";
    endLauncher(launcher);
}

// Local test mode ("local" or no main URL): no directory request at all, backups included. The private network
// guarantees that the 192.168 test entries cannot leave the machine; the devserver shows what was asked.
class LocalTestMode : public Journey, public ::testing::WithParamInterface<const char*> {};

TEST_P(LocalTestMode, MakesNoRequestAndTouchesOnlyTheLoopbackGate) {
    if (!InPrivateNetwork())
        GTEST_SKIP() << "needs a private network namespace, so the 192.168 test entries cannot leave the machine";
    // The first local test server is 127.0.0.1:7000: give it a gate.
    ASSERT_TRUE(ws.writeSiteFile(
        "serverlist.json",
        R"({"serverGroup": [{"name": "本地", "tag": 1}],
            "serverData": [{"tag": 1, "srvid": 1, "port": 7000, "state": 1, "srvname": "本地网关", "srvip": "127.0.0.1"}]})"));
    startDevserver({});
    startLauncher(record(QString::fromUtf8(GetParam())), launcher);
    Settle(4000);
    EXPECT_TRUE(dev.requests().isEmpty()) << endpointsOf(dev.requests()).join(", ").toStdString();
    for (const QString& line : dev.gateLines())
        EXPECT_TRUE(line.startsWith("gate 127.0.0.1:7000 ")) << line.toStdString();
    endLauncher(launcher);
    EXPECT_EQ(ws.settings(kTitle).value("Client/SID", "0"), "0") << "local test servers carry no server id";
    EXPECT_TRUE(ws.hasSettings(kTitle));
}

INSTANTIATE_TEST_SUITE_P(Urls, LocalTestMode, ::testing::Values("local", ""));

// The program image as built carries nothing appended: it is no launcher, so it ends with status 1 before it shows
// a window or writes a file. The same image packed starts.
TEST_F(Journey, BareProgramImageEndsWithoutAWordAndWritesNothing) {
    LauncherProcess bare;
    ASSERT_TRUE(bare.start(QStringLiteral(ORU_BIN_DIR "/oru-launcher"), launcherEnvironment(), ws.runtimeFolder()));
    ASSERT_TRUE(bare.waitForExit(kExitMs)) << "the bare image kept running";
    EXPECT_TRUE(bare.exitedNormally());
    EXPECT_EQ(bare.exitCode(), 1);
    EXPECT_EQ(QDir(ws.tempFolder()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot), QStringList())
        << "the bare image wrote into the temporary folder";

    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    endLauncher(launcher);
    EXPECT_TRUE(ws.hasSettings(kTitle));
}

}  // namespace
}  // namespace oru::e2e
