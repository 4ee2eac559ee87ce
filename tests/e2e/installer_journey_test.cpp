// The launcher installs the game client from oru-devserver's files into an empty client folder; killed (SIGKILL)
// while the package downloads or while it unpacks, the next start finishes the install with the same files.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include "client_package.h"
#include "journey.h"
#include "support/test_files.h"

namespace oru::e2e {
namespace {

class InstallerJourney : public Journey {
protected:
    // The demo site with a "Game.exe" client, its packages under files/ and, optionally, a slow package.
    void prepareSite(const QByteArray& fileFaults) { package.offer(ws, fileFaults, 4, 6 << 20); }

    QString client(const QString& name = QString()) const { return ClientPackage::folder(ws) + name; }

    // Exactly the package's files, the two packages, the version file and the launcher's copy; nothing half done.
    void expectTheWholeClient() {
        for (const auto& [name, bytes] : package.files())
            EXPECT_EQ(testing::readAll(client(QString::fromUtf8(name))), bytes) << name.toStdString();
        EXPECT_EQ(testing::treeOf(client()), package.wholeTree());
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
        ASSERT_TRUE(WaitUntil([&] { return ClientPackage::installed(ws); }, 60000))
            << testing::treeOf(client()).join(u' ').toStdString();
        endLauncher(launcher);
    }

    ClientPackage package;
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
