// Whole installer runs against oru-devserver: a fresh install, a patch, no update, a failed patch retried at the next
// start, the repair button during and after a run, and the first-aid mode.
#include "installer_fixture.h"

#include "launch/game_environment.h"
#include "support/log_capture.h"

namespace oru::installer_testing {
namespace {

TEST_F(InstallerRun, FreshInstallGetsTheFullPackageThenThePatch) {
    serve("mod_dedo.zip", fullPackage());
    serve("mod_dedo_patch.zip", patchPackage());
    serve("mod_dedo_version.txt", versionFile("1.1"));
    const qsizetype before = fileRequestCount();
    core::TDownManager manager(setup());
    Recording shown(manager);
    manager.DoHttp(m_launch);
    ASSERT_TRUE(waitForEnd(manager));

    EXPECT_EQ(fileRequestsSince(before, 3),
              (QStringList{"mod_dedo_version.txt 200", "mod_dedo.zip?v=7 200", "mod_dedo_patch.zip?v=7 200"}));
    EXPECT_EQ(readAll(client("Game.exe")), kGameExe);
    EXPECT_EQ(readAll(client("mod_launcher/readme.txt")), "launcher files");
    EXPECT_EQ(readAll(client("mod_dedo/data.bin")), kDataV2) << "the patch went over the full package";
    EXPECT_EQ(readAll(client("mod_dedo/patch.txt")), "1.1");
    EXPECT_EQ(readAll(client("mod_dedo_version.txt")), versionFile("1.1"));
    EXPECT_FALSE(QFile::exists(client("mod_dedo.zip.part")));
    EXPECT_EQ(shown.lines().first(), "tree off");
    EXPECT_EQ(shown.lines().mid(shown.lines().size() - 4),
              (QStringList{"filled", "text 更新完成...", "colour 0", "tree on"}));
}

// The client is there: only the version file and, when it names a newer version, the patch.
TEST_F(InstallerRun, InstalledClientGetsThePatchOrNothing) {
    const struct {
        const char* local;
        const char* remote;
        QStringList requests;
        QByteArray data;
        const char* versionAfter;
    } cases[] = {
        {"1.0", "1.1", {"mod_dedo_version.txt 200", "mod_dedo_patch.zip?v=7 200"}, kDataV2, "1.1"},
        {"1.1", "1.1", {"mod_dedo_version.txt 200"}, kDataV1, "1.1"},
        {"1.2.0", "1.1.5", {"mod_dedo_version.txt 200", "mod_dedo_patch.zip?v=7 200"}, kDataV2, "1.1.5"},
    };
    for (const auto& c : cases) {
        QDir(m_launch.clientFolder).removeRecursively();
        QDir().mkpath(client("mod_dedo"));
        writeAll(client("Game.exe"), kGameExe);
        writeAll(client("mod_dedo/data.bin"), kDataV1);
        writeAll(client("mod_dedo_version.txt"), versionFile(c.local));
        // An environment file left by a game start is cut down to the installer's three members.
        writeAll(client("env.json"), "from the last game start");
        serve("mod_dedo_version.txt", versionFile(c.remote));
        serve("mod_dedo_patch.zip", patchPackage());
        const qsizetype before = fileRequestCount();
        core::TDownManager manager(setup());
        manager.DoHttp(m_launch);
        ASSERT_TRUE(waitForEnd(manager));
        EXPECT_EQ(fileRequestsSince(before, c.requests.size()), c.requests) << c.local << " " << c.remote;
        EXPECT_EQ(readAll(client("mod_dedo/data.bin")), c.data) << c.local << " " << c.remote;
        EXPECT_EQ(readAll(client("mod_dedo_version.txt")), versionFile(c.versionAfter));
        const config::EnvSettings env = config::SiteSettings::defaults().env();
        EXPECT_TRUE(readAll(client("env.json")).startsWith(env.envMarker.toLatin1()))
            << "the environment file was rewritten protected";
        EXPECT_FALSE(QFile::exists(client("mod_dedo.zip"))) << "no full package for an installed client";
    }
}

// A mod list without a usable resource address: the run goes through its steps and texts, but sends no request.
TEST_F(InstallerRun, NoResourceAddressRunsTheStepsWithoutARequest) {
    for (const QString& base : {QString(), QStringLiteral("files/"), QStringLiteral("ftp://127.0.0.1:1/files/")}) {
        const qsizetype before = fileRequestCount();
        const oru::testing::LogCapture netWarnings("oru.net");
        core::InstallerSetup withoutAddress = setup();
        withoutAddress.resources = [base] { return core::ResourceAddress{base, QStringLiteral("1.0.3")}; };
        core::TDownManager manager(std::move(withoutAddress));
        Recording shown(manager);
        manager.DoHttp(m_launch);
        ASSERT_TRUE(waitForEnd(manager));
        EXPECT_EQ(netWarnings.warnings(), QStringList()) << base.toStdString();
        EXPECT_EQ(fileRequestsSince(before), QStringList());
        EXPECT_EQ(shown.lines().mid(shown.lines().size() - 3),
                  (QStringList{"text 更新完成...", "colour 0", "tree on"}));
        EXPECT_FALSE(QFile::exists(client("Game.exe")));
    }
}

// A patch that fails leaves the local version as it was, so the next start asks for it again.
TEST_F(InstallerRun, FailedPatchIsRetriedAtTheNextStart) {
    writeAll(client("Game.exe"), kGameExe);
    writeAll(client("mod_dedo_version.txt"), versionFile("1.0"));
    serve("mod_dedo_version.txt", versionFile("1.1"));
    const qsizetype before = fileRequestCount();
    {
        core::TDownManager first(setup());
        first.DoHttp(m_launch);
        ASSERT_TRUE(waitForEnd(first));
    }
    EXPECT_EQ(fileRequestsSince(before, 2), (QStringList{"mod_dedo_version.txt 200", "mod_dedo_patch.zip?v=7 404"}));
    EXPECT_EQ(readAll(client("mod_dedo_version.txt")), versionFile("1.0"));

    serve("mod_dedo_patch.zip", patchPackage());
    core::TDownManager second(setup());
    second.DoHttp(m_launch);
    ASSERT_TRUE(waitForEnd(second));
    EXPECT_EQ(readAll(client("mod_dedo/patch.txt")), "1.1");
    EXPECT_EQ(readAll(client("mod_dedo_version.txt")), versionFile("1.1"));
}

// A package that does not unpack stays uninstalled and the version file is not taken over.
TEST_F(InstallerRun, DamagedPatchLeavesTheVersionForTheNextStart) {
    writeAll(client("Game.exe"), kGameExe);
    writeAll(client("mod_dedo_version.txt"), versionFile("1.0"));
    serve("mod_dedo_version.txt", versionFile("1.1"));
    serve("mod_dedo_patch.zip", patchPackage().left(100));
    core::TDownManager manager(setup());
    manager.DoHttp(m_launch);
    ASSERT_TRUE(waitForEnd(manager));
    EXPECT_EQ(readAll(client("mod_dedo_version.txt")), versionFile("1.0"));
    EXPECT_FALSE(QFile::exists(client("mod_dedo/patch.txt")));
}

// The repair button opens the normal mode: during a run it only disables the tree; once a run has ended, the run
// state stays at its end and nothing is downloaded again.
TEST_F(InstallerRun, RepairButtonDuringAndAfterARun) {
    serve("mod_dedo.zip", fullPackage());
    serve("mod_dedo_version.txt", versionFile("1.1"));
    serve("mod_dedo_patch.zip", patchPackage());
    const qsizetype before = fileRequestCount();
    core::TDownManager manager(setup());
    Recording shown(manager);
    manager.DoHttp(m_launch);
    manager.RepairClient(m_launch);
    EXPECT_EQ(shown.lines(), (QStringList{"tree off"}));
    ASSERT_TRUE(waitForEnd(manager));
    EXPECT_EQ(fileRequestsSince(before, 3).size(), 3);

    QFile::remove(client("Game.exe"));
    const qsizetype after = fileRequestCount();
    manager.RepairClient(m_launch);
    ASSERT_TRUE(waitForEnd(manager));
    e2e::Settle(300);
    EXPECT_EQ(fileRequestsSince(after), QStringList());
    EXPECT_EQ(shown.lines().last(), "tree on");
}

// First-aid mode: a newer first-aid package is downloaded and unpacked beside the launcher without a start; the next
// press finds the version current, unpacks the launcher's own package over it and starts the tool.
TEST_F(InstallerRun, FirstAidDownloadsANewerPackageThenStartsTheEmbeddedOne) {
    const QByteArray downloaded = testing::buildZip({{"tool/SuperKillller.exe", "downloaded tool"}});
    const QByteArray embedded = testing::buildZip({{"tool/SuperKillller.exe", "embedded tool"}});
    serve("mod_360version_64.txt", versionFile("2"));
    serve("360compkill_64.zip", downloaded);
    // The launcher file carries the 64-bit first-aid package.
    writeAll(launcherFolder("image"), "image");
    writeAll(launcherFolder("config.json"), R"({"sTitle": "t", "sAppName": "OruTest"})");
    writeAll(launcherFolder("pkg64.zip"), embedded);
    QProcess pack;
    pack.start(QStringLiteral(ORU_BIN_DIR "/oru-pack"),
               {"build", "--image", launcherFolder("image"), "--config", launcherFolder("config.json"), "--pkg64",
                launcherFolder("pkg64.zip"), "-o", m_launch.launcherPath});
    ASSERT_TRUE(pack.waitForFinished(10000));
    ASSERT_EQ(pack.exitCode(), 0) << pack.readAllStandardError().toStdString();

    const qsizetype before = fileRequestCount();
    core::TDownManager manager(setup());
    manager.Start360(m_launch);
    ASSERT_TRUE(waitForEnd(manager));
    EXPECT_EQ(fileRequestsSince(before, 2), (QStringList{"mod_360version_64.txt 200", "360compkill_64.zip 200"}));
    EXPECT_EQ(readAll(launcherFolder("360compkill_64/tool/SuperKillller.exe")), "downloaded tool");
    EXPECT_EQ(m_firstAidStarts, QStringList()) << "a downloaded package is not started in that run";
    EXPECT_EQ(readAll(launcherFolder("mod_360version_64.txt")), versionFile("2"));

    manager.Start360(m_launch);
    ASSERT_TRUE(waitForEnd(manager));
    EXPECT_EQ(readAll(launcherFolder("360compkill_64.zip")), embedded);
    EXPECT_EQ(readAll(launcherFolder("360compkill_64/tool/SuperKillller.exe")), "embedded tool");
    EXPECT_EQ(m_firstAidStarts, QStringList{"launcher 1"});
    EXPECT_EQ(readAll(launcherFolder("mod_360version_64.txt")), "{\"version\": 0}");
    EXPECT_FALSE(QFile::exists(client("mod_dedo.zip"))) << "the first-aid mode leaves the client alone";
}

}  // namespace
}  // namespace oru::installer_testing
