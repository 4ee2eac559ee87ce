// The launcher updates itself from oru-devserver: the mod list names a newer launcher file under /files/; the old
// launcher downloads it, checks its MD5, ends, and its script puts the new file in place and starts it. With a wrong
// MD5 nothing is replaced and the running launcher carries on.
#include <gtest/gtest.h>

#include "self_update_journey.h"

namespace oru::e2e {
namespace {

using SelfUpdate = SelfUpdateJourney;

// The digest in lower case: letter case does not matter.
TEST_F(SelfUpdate, NewLauncherReplacesTheOldOneAndStarts) {
    offerNewLauncher(lowerMd5);
    startFixedDevserver();
    packOldLauncher();
    ASSERT_TRUE(launcher.start(launcherPath(), launcherEnvironment(), ws.runtimeFolder()));
    ASSERT_TRUE(launcher.waitForExit(kStartMs)) << "the old launcher ends once its script runs";
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_EQ(dev.requestsOf("files").size(), 1);

    // The new launcher runs from the same path and reaches the gate, finding itself current.
    ASSERT_TRUE(WaitUntil([&] { return !launcherIds().isEmpty(); }, kStartMs)) << "no new launcher started";
    EXPECT_EQ(testing::readAll(launcherPath()), newLauncher);
    EXPECT_TRUE(QFileInfo(launcherPath()).isExecutable());
    waitForHandshake(dev.gatePort(kFirstServer));
    EXPECT_EQ(dev.requestsOf("files").size(), 1) << "the new launcher does not download itself again";
    EXPECT_EQ(dev.requestsOf("modlist").size(), 2) << "the new launcher went through the whole start-up";

    ASSERT_TRUE(WaitUntil([&] { return scriptsLeft().isEmpty(); }, kStartMs)) << "the script did not end";
    EXPECT_FALSE(QFile::exists(launcherPath() + QStringLiteral(".old")));
    EXPECT_EQ(tempFilesLeft(), QStringList()) << "the download is gone from the temporary folder";
}

TEST_F(SelfUpdate, WrongDigestKeepsTheRunningLauncher) {
    offerNewLauncher([](const QByteArray& bytes) { return lowerMd5(bytes + "x").toUpper(); });
    startFixedDevserver();
    startLauncher(fixedRecord(), launcher, QString::fromLatin1(kLauncherName));
    oldLauncher = testing::readAll(launcherPath());

    waitForHandshake(dev.gatePort(kFirstServer));
    EXPECT_EQ(dev.requestsOf("files").size(), 1) << "the new launcher was fetched";
    EXPECT_TRUE(launcher.isRunning());
    EXPECT_EQ(testing::readAll(launcherPath()), oldLauncher);
    EXPECT_TRUE(scriptsLeft().isEmpty()) << "no script is written";
    EXPECT_FALSE(QFile::exists(launcherPath() + QStringLiteral(".old")));
    EXPECT_EQ(tempFilesLeft(), QStringList()) << "the download is gone from the temporary folder";
    endLauncher(launcher);
}

}  // namespace
}  // namespace oru::e2e
