// The launcher installs the game client from oru-devserver's files into an empty client folder; killed (SIGKILL)
// while the package downloads or while it unpacks, the next start finishes the install with the same files.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "journey.h"
#include "pe_image_builder.h"
#include "support/test_files.h"
#include "zip_builder.h"

namespace oru::e2e {
namespace {

class InstallerJourney : public Journey {
protected:
    // The demo site with a "Game.exe" client, its packages under files/ and, optionally, a slow package.
    void prepareSite(const QByteArray& fileFaults) {
        QFile modList(QDir(ws.siteFolder()).filePath("modlist.json"));
        ASSERT_TRUE(modList.open(QIODevice::ReadOnly));
        QByteArray text = modList.readAll();
        modList.close();
        text.replace("\"kv25D\"", "\"kv\"");
        text.replace("\"resVer\": \"1.0.3\"", "\"resVer\": \"?v=1\"");
        text.replace("\"srvlist\":", "\"winURL\": \"{{files}}\", \"srvlist\":");
        ASSERT_TRUE(ws.writeSiteFile("modlist.json", text));
        QFile options(QDir(ws.siteFolder()).filePath("options.ini"));
        ASSERT_TRUE(options.open(QIODevice::Append));
        options.write("\n[files]\n" + fileFaults);
        options.close();

        m_files = {{"Game.exe", testing::BuildPeImage(testing::MakePeFixture("game Module", "1.0.0.1"))},
                   {"libcocos2d.dll", "cocos"},
                   {"mod_launcher/readme.txt", "launcher files"}};
        for (int i = 0; i < 4; ++i)
            m_files.append(std::make_pair(QStringLiteral("mod_dedo/data%1.bin").arg(i).toUtf8(), testing::noiseBytes(6 << 20, quint32(i + 1))));
        QList<testing::ZipFixtureEntry> entries;
        for (const auto& [name, bytes] : m_files)
            entries.append(testing::ZipFixtureEntry(name, bytes));
        ASSERT_TRUE(QDir(ws.siteFolder()).mkpath("files"));
        ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo.zip", testing::buildZip(entries)));
        // The patch replaces one data file and adds another.
        const QByteArray patched = testing::noiseBytes(1 << 20, 99);
        ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo_patch.zip",
                                     testing::buildZip({{"mod_dedo/data0.bin", patched}, {"mod_dedo/patch.txt", "1.0"}})));
        m_files[3].second = patched;
        m_files.append(std::make_pair(QByteArray("mod_dedo/patch.txt"), QByteArray("1.0")));
        ASSERT_TRUE(ws.writeSiteFile("files/mod_dedo_version.txt", R"({"version": "1.0"})"));
    }

    QString client(const QString& name = QString()) const { return ws.path("GameClient1/") + name; }

    bool installed() const {
        return testing::readAll(client("mod_dedo_version.txt")) == R"({"version": "1.0"})" &&
               !QFile::exists(client("mod_dedo.zip.unpacking"));
    }

    // Exactly the package's files, the two packages, the version file and the launcher's copy; nothing half done.
    void expectTheWholeClient() {
        QStringList expected = {"OruE2E",   "mod_dedo", "mod_dedo.zip", "mod_dedo_patch.zip", "mod_dedo_version.txt",
                                "mod_launcher"};
        for (const auto& [name, bytes] : m_files) {
            expected << QString::fromUtf8(name);
            EXPECT_EQ(testing::readAll(client(QString::fromUtf8(name))), bytes) << name.toStdString();
        }
        expected.sort();
        EXPECT_EQ(testing::treeOf(client()), expected);
    }

    // Starts the launcher, waits until `ready` holds (bounded), then kills it with SIGKILL.
    void startAndKillWhen(const std::function<bool()>& ready) {
        LauncherProcess first;
        startLauncher(record(dev.gatewayUrl()), first);
        QElapsedTimer clock;
        clock.start();
        // A tight poll: the moment between an unpack's start and its end is short.
        while (!ready() && clock.elapsed() < 30000 && first.isRunning())
            QThread::usleep(500);
        ASSERT_TRUE(ready()) << "never saw the moment to kill the launcher";
        first.kill();
        ASSERT_TRUE(first.waitForExit(kExitMs));
        EXPECT_FALSE(first.exitedNormally());
    }

    void startAgainAndWaitForTheInstall() {
        startLauncher(record(dev.gatewayUrl()), launcher);
        ASSERT_TRUE(WaitUntil([&] { return installed(); }, 60000)) << testing::treeOf(client()).join(u' ').toStdString();
        endLauncher(launcher);
    }

    QList<std::pair<QByteArray, QByteArray>> m_files;
};

TEST_F(InstallerJourney, KilledDuringTheDownloadResumesAtTheNextStart) {
    prepareSite("mod_dedo.zip=rate:4000000\n");
    startDevserver({"gateway=none"});
    startAndKillWhen([&] { return QFileInfo(client("mod_dedo.zip.part")).size() > (2 << 20); });
    const qint64 partial = QFileInfo(client("mod_dedo.zip.part")).size();
    EXPECT_LT(partial, 24 << 20);
    EXPECT_FALSE(QFile::exists(client("Game.exe")));

    startAgainAndWaitForTheInstall();
    expectTheWholeClient();
    QStringList packageAnswers;
    for (const DevRequest& r : dev.requestsOf("files"))
        if (r.target.contains("/mod_dedo.zip"))
            packageAnswers << QString::number(r.status);
    EXPECT_EQ(packageAnswers, (QStringList{"200", "206"})) << "the second start asked for the rest only";
}

TEST_F(InstallerJourney, KilledDuringTheUnpackUnpacksAgainAtTheNextStart) {
    prepareSite("");
    startDevserver({"gateway=none"});
    startAndKillWhen([&] { return QFile::exists(client("mod_dedo.zip.unpacking")); });
    EXPECT_TRUE(QFile::exists(client("mod_dedo.zip")));
    EXPECT_FALSE(QFile::exists(client("mod_dedo_version.txt")));

    startAgainAndWaitForTheInstall();
    expectTheWholeClient();
}

}  // namespace
}  // namespace oru::e2e
