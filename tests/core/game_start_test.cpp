// The game start: its refusals, and a start through a recording runner on real folders and a real process.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "common/xxtea.h"
#include "config/password_codec.h"
#include "config/site_settings.h"
#include "core/game_start.h"
#include "core/launcher_state.h"
#include "directory/server_info.h"
#include "platform/fake/fake_platform.h"
#include "platform/linux/linux_platform.h"
#include "support/recording_runner.h"
#include "support/test_files.h"

namespace {

using oru::core::GameStart;
using oru::core::LauncherState;
using oru::core::StartResult;

// Runs StartGame on a prepared state and checks what it leaves behind: the result, the sign-in,
// env.json and the started process. Refusals and the failed start use a fake platform that lists
// started processes, while the full start runs a script that records its arguments, working folder
// and environment file. These site settings supply the codec and environment keys to the start and
// the same keys to the decrypting checks, so both sides must keep using one object. A refusal
// changes nothing, but a start that fails later has already written env.json and dropped the
// sign-in.
const oru::config::SiteSettings kSite = oru::config::SiteSettings::defaults();

// A signed-in player with a server picked, and a "Game.exe" client in a folder whose name has a blank and Chinese.
struct StartFixture {
    // Declared first so that it exists before the constructor body builds paths in it, and is
    // destroyed last, taking the client folder with it.
    QTemporaryDir dir;
    LauncherState state;
    oru::directory::TServerInfo info;

    StartFixture() {
        // The trailing slash is part of the value, because file names are appended to it directly.
        state.launch.clientFolder = dir.filePath(QStringLiteral("客户 端")) + u'/';
        QDir().mkpath(state.launch.clientFolder);
        oru::testing::writeAll(state.launch.clientFolder + QStringLiteral("Game.exe"), "MZ");
        state.launch.record.nGMChannel = 12;
        state.session.user_id = QStringLiteral("20001");
        state.session.small_id = QStringLiteral("20002");
        state.settings.selectedServerId = 7;
        // Written with an asterisk on purpose: the environment file must carry it as 800x600.
        state.settings.resolutionText = QStringLiteral("800*600");
        state.server.DisplayName = QStringLiteral("一区");
        state.server.Address = QStringLiteral("127.0.0.1");
        state.server.Port = 7000;
        info.setResFolder(QStringLiteral("Res"));
    }
    QString envFile() const { return state.launch.clientFolder + QStringLiteral("env.json"); }
};

TEST(GameStartTest, RefusesWithoutServerClientOrRoom) {
    struct Case {
        const char* name;
        // Spoils one thing in an otherwise startable fixture, so each refusal has a single cause.
        std::function<void(StartFixture&)> change;
        int runningClients;
        QString error;
        bool messageBox;
    };
    // The kv25D row leaves Game.exe in place, which shows that the client type decides the file
    // looked for. The last row has 2 clients running with a limit of 2, so reaching the limit is
    // already enough to refuse.
    const Case cases[] = {
        {"no server", [](StartFixture& f) { f.state.settings.selectedServerId = 0; }, 0,
         QStringLiteral("请先选择游戏区！"), true},
        {"client missing", [](StartFixture& f) { QFile::remove(f.state.launch.clientFolder + "Game.exe"); }, 0,
         QStringLiteral("客户端文件“Game.exe”不存在，无法启动游戏"), false},
        {"kv25D client missing", [](StartFixture& f) { f.state.launch.clientType = QStringLiteral("kv25D"); }, 0,
         QStringLiteral("客户端文件“hyOru3D.exe”不存在，无法启动游戏"), false},
        {"too many clients", [](StartFixture& f) { f.info.FMaxClient = 2; }, 2,
         QStringLiteral("不可打开更多的客户端！"), true},
    };
    for (const Case& c : cases) {
        // Built anew for each case, since both the change and the start may alter the state.
        StartFixture f;
        c.change(f);
        oru::platform::FakePlatform platform;
        // The runner is known to exist, so an empty process list comes from the refusal and not
        // from a missing runner.
        platform.existingPrograms << QStringLiteral("/usr/bin/runner");
        GameStart start(platform, kSite.codec(), kSite.env(),
                        {QStringLiteral("CP936"), QStringLiteral("/usr/bin/runner")});
        const StartResult result = start.StartGame(f.state, f.info, c.runningClients);
        EXPECT_FALSE(result.started()) << c.name;
        EXPECT_EQ(result.error, c.error) << c.name;
        EXPECT_EQ(result.messageBox, c.messageBox) << c.name;
        EXPECT_TRUE(platform.startedProcesses.isEmpty()) << c.name;
        EXPECT_EQ(f.state.session.user_id, QStringLiteral("20001")) << c.name << ": a refusal keeps the sign-in";
        EXPECT_FALSE(QFile::exists(f.envFile())) << c.name;
    }
}

TEST(GameStartTest, StartsTheClientThroughTheRunnerWithRecordAndEnvironment) {
    StartFixture f;
    const QString out = f.dir.filePath(QStringLiteral("out"));
    QDir().mkpath(out);
    const QString runner = f.dir.filePath(QStringLiteral("runner.sh"));
    ASSERT_TRUE(oru::testing::WriteRecordingRunner(runner, out));
    oru::config::PlatformSettings settings{QStringLiteral("CP936"), runner};
    oru::platform::LinuxPlatform platform(settings);
    GameStart start(platform, kSite.codec(), kSite.env(), settings);

    const StartResult result = start.StartGame(f.state, f.info, 1);
    ASSERT_TRUE(result.started()) << result.error.toStdString();
    EXPECT_TRUE(f.state.session.user_id.isEmpty()) << "the next start asks for a new sign-in";

    // The script runs as a separate process, so its record may appear only after StartGame has
    // returned.
    const auto record = oru::testing::WaitForRunnerRecord(out);
    ASSERT_TRUE(record) << "the runner did not run";
    // Exactly two arguments: the blank in the folder name must not split the client path.
    ASSERT_EQ(record->arguments.size(), 2) << record->arguments.join(u'|').toStdString();
    EXPECT_EQ(record->arguments[0], f.state.launch.clientFolder + QStringLiteral("Game.exe"));
    // Canonical paths compare the real folders, whatever symbolic links or trailing slashes the
    // two spellings contain.
    EXPECT_EQ(QDir(record->workingFolder).canonicalPath(), QDir(f.state.launch.clientFolder).canonicalPath());

    // The second argument is Base64 over Blowfish output. The offsets checked below count into the
    // decrypted 764 byte record.
    const auto plain =
        oru::config::BlowfishDecryptRaw(QByteArray::fromBase64(record->arguments[1].toLatin1()), kSite.launchPassword);
    ASSERT_TRUE(plain);
    ASSERT_EQ(plain->size(), 764);
    // Strings start with a length byte: 4 here, for two characters of two bytes each.
    EXPECT_EQ(plain->mid(0, 5), QByteArray("\x04\xd2\xbb\xc7\xf8", 5)) << "the server name in CP936";
    // The length is 4 because the folder Res is stored with a backslash after it.
    EXPECT_EQ(plain->mid(297, 5), QByteArray("\x04Res\\", 5));
    // 7000 is 0x1B58, stored low byte first in four bytes. The explicit length is needed, as the
    // literal would otherwise end at its first zero.
    EXPECT_EQ(plain->mid(348, 4), QByteArray("\x58\x1b\x00\x00", 4)) << "port 7000";

    ASSERT_TRUE(record->environmentFile.startsWith(kSite.envMarker.toLatin1()));
    // Skips the marker checked above; the 8 must equal its length, or decryption starts at the
    // wrong byte.
    const QByteArray json = oru::common::XxteaDecrypt(record->environmentFile.mid(8), kSite.envKey.toLatin1());
    const QJsonObject env = QJsonDocument::fromJson(json).object();
    // The session was already cleared, so the user id was put into the file before that.
    EXPECT_EQ(env.value("user_id").toString(), QStringLiteral("20001")) << json.toStdString();
    EXPECT_EQ(env.value("juhe_small_id").toString(), QStringLiteral("20002"));
    EXPECT_EQ(env.value("serverId").toInt(), 7);
    EXPECT_EQ(env.value("channel").toInt(), 12);
    EXPECT_EQ(env.value("resolution").toString(), QStringLiteral("800x600"));
}

TEST(GameStartTest, WithoutAnyRunnerTheStartFailsAndTheLauncherStaysSignedOut) {
    StartFixture f;
    // PATH belongs to the whole test process. It is put back right after the call, before any
    // check, so later tests find it unchanged.
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", f.dir.path().toUtf8());  // no wine to be found
    oru::platform::FakePlatform platform;
    GameStart start(platform, kSite.codec(), kSite.env(), kSite.platform());
    const StartResult result = start.StartGame(f.state, f.info, 0);
    qputenv("PATH", path);
    EXPECT_FALSE(result.started());
    EXPECT_FALSE(result.messageBox);
    EXPECT_EQ(result.error, QStringLiteral("游戏启动失败.Error:2"));
    EXPECT_TRUE(platform.startedProcesses.isEmpty());
    // Unlike the refusals, this failure comes after the sign-in was dropped.
    EXPECT_TRUE(f.state.session.user_id.isEmpty());
    EXPECT_TRUE(QFile::exists(f.envFile())) << "the environment file is written before the process start";
}

}  // namespace
