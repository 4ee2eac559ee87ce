// Relocation off the system drive, single instance and the colour depth check, on the fake platform.
#include <gtest/gtest.h>

#include "core/launcher_startup.h"
#include "platform/fake/fake_platform.h"

using oru::platform::FakePlatform;

namespace {

// Drives three start-up checks on a fake platform whose fields set the conditions and whose
// recorded lists show what was done. Relocation copies the launcher to another fixed drive, then
// writes and starts a script that removes the old file and runs the copy; it returns true when
// that happened. The single-instance check claims a title or asks the running launcher to come
// forward, and the colour depth check returns a message when the switch is refused. The machine
// built here has C as its system drive and E as the next fixed one.
FakePlatform windowsLike() {
    FakePlatform platform;
    platform.system = QStringLiteral("C:\\Windows\\system32");
    platform.fixedDrives = {QStringLiteral("C:/"), QStringLiteral("E:/")};
    platform.temp = QStringLiteral("C:\\Users\\p\\AppData\\Local\\Temp\\");
    platform.guid = QStringLiteral("89ABCDEF0123456789ABCDEF01234567");
    return platform;
}

TEST(Relocation, LauncherOnSystemDriveIsCopiedToTheNextFixedDriveAndRelaunched) {
    FakePlatform platform = windowsLike();
    // The lower-case `c:` against the system folder's `C:` shows that the drive letters are
    // compared without case.
    const QString launcher = QStringLiteral("c:\\Users\\p\\Desktop\\Oru.exe");

    ASSERT_TRUE(oru::core::RelocateOffSystemDrive(platform, launcher));

    EXPECT_EQ(platform.madePaths, QStringList{QStringLiteral("E:/Raru2/")});
    ASSERT_EQ(platform.copies.size(), 1);
    EXPECT_EQ(platform.copies[0].first, launcher);
    EXPECT_EQ(platform.copies[0].second, QStringLiteral("E:/Raru2/Oru.exe"));

    // The script's path is the temporary folder, which already ends in a backslash, then the guid
    // and `.bat`.
    const QString script = QStringLiteral("C:\\Users\\p\\AppData\\Local\\Temp\\89ABCDEF0123456789ABCDEF01234567.bat");
    ASSERT_TRUE(platform.scripts.contains(script));
    // Windows refuses to delete the file of a running program, so the script repeats the delete
    // until the launcher has exited and its file is gone. The copy is started last, after the
    // loop. The quotes keep a path with spaces in one piece.
    EXPECT_EQ(platform.scripts[script],
              (QStringList{QStringLiteral(":DelMySelf"), QStringLiteral("del \"c:\\Users\\p\\Desktop\\Oru.exe\""),
                           QStringLiteral("if exist \"c:\\Users\\p\\Desktop\\Oru.exe\" goto DelMySelf"),
                           QStringLiteral("\"E:/Raru2/Oru.exe\"")}));
    ASSERT_EQ(platform.startedScripts.size(), 1);
    EXPECT_EQ(platform.startedScripts[0].path, script);
    EXPECT_EQ(platform.startedScripts[0].workingFolder, QStringLiteral("E:/Raru2/"));
    EXPECT_EQ(platform.associationNotifications, 1);
}

TEST(Relocation, LauncherInTheTemporaryFolderIsNotDeleted) {
    FakePlatform platform = windowsLike();
    const QString launcher = QStringLiteral("C:\\Users\\p\\AppData\\Local\\Temp\\Oru.exe");
    ASSERT_TRUE(oru::core::RelocateOffSystemDrive(platform, launcher));
    ASSERT_EQ(platform.scripts.size(), 1);
    // The launcher is on drive C, so it is still copied, but the script holds just the line that
    // starts the copy, without the delete loop.
    EXPECT_EQ(platform.scripts.first(), QStringList{QStringLiteral("\"E:/Raru2/Oru.exe\"")});
}

TEST(Relocation, NothingHappensWhenItDoesNotApply) {
    struct Case {
        const char* name;
        QString launcher;
        QSet<QString> fixed;
        bool copySucceeds;
        int expectedCopies;
    };
    // The failing copy is the one case that gets as far as an attempt, hence its count of 1; even
    // then no script may be written, because it would delete the launcher with no copy to run. The
    // other three stop before copying.
    const QList<Case> cases = {
        {"already on another drive", QStringLiteral("D:\\Games\\Oru.exe"), {QStringLiteral("E:/")}, true, 0},
        {"only the system drive is fixed", QStringLiteral("C:\\Oru.exe"), {QStringLiteral("C:/")}, true, 0},
        {"copy fails", QStringLiteral("C:\\Oru.exe"), {QStringLiteral("D:/")}, false, 1},
        {"no drive letter", QStringLiteral("/home/p/Oru.exe"), {QStringLiteral("D:/")}, true, 0},
    };
    for (const Case& c : cases) {
        FakePlatform platform = windowsLike();
        platform.fixedDrives = c.fixed;
        platform.copySucceeds = c.copySucceeds;
        EXPECT_FALSE(oru::core::RelocateOffSystemDrive(platform, c.launcher)) << c.name;
        EXPECT_EQ(platform.copies.size(), c.expectedCopies) << c.name;
        EXPECT_TRUE(platform.scripts.isEmpty()) << c.name;
        EXPECT_TRUE(platform.startedScripts.isEmpty()) << c.name;
    }
}

TEST(Relocation, NeverAppliesWithoutDriveLetters) {
    FakePlatform platform;  // no system folder, as on Linux
    platform.fixedDrives = {QStringLiteral("D:/")};
    EXPECT_FALSE(oru::core::RelocateOffSystemDrive(platform, QStringLiteral("C:\\Oru.exe")));
    // The launcher has a drive letter and D is a fixed drive, so the empty system folder is what
    // stops the relocation here.
    EXPECT_TRUE(platform.copies.isEmpty());
}

TEST(SingleInstance, SecondStartOfATitleActivatesTheRunningLaunchers) {
    FakePlatform platform;
    platform.runningTitles = {QStringLiteral("传奇")};
    EXPECT_FALSE(oru::core::EnsureSingleInstance(platform, QStringLiteral("传奇")));
    EXPECT_EQ(platform.activationRequests, 1);
    EXPECT_TRUE(oru::core::EnsureSingleInstance(platform, QStringLiteral("另一个")));
    EXPECT_EQ(platform.activationRequests, 1);
    // The refused title is not claimed; just the second one, which no running launcher holds, is
    // on the list.
    EXPECT_EQ(platform.acquiredTitles, QStringList{QStringLiteral("另一个")});
}

TEST(ColourDepth, OnlyARefusedSwitchProducesTheMessage) {
    struct Case {
        int depth;
        int changeResult;
        QList<int> expectedChanges;
        bool expectMessage;
    };
    // Depth 32 and an unreadable depth ask for no change. From 16 or 24 one switch to 32 is
    // requested: result 0 passes silently, while -2 and 1 both count as refused, so the sign of
    // the result does not matter.
    const QList<Case> cases = {
        {32, 0, {}, false},
        {0, 0, {}, false},  // the mode cannot be read
        {16, 0, {32}, false},
        {16, -2, {32}, true},
        {24, 1, {32}, true},
    };
    for (const Case& c : cases) {
        FakePlatform platform;
        platform.depth = c.depth;
        platform.depthChangeResult = c.changeResult;
        const std::optional<QString> message = oru::core::CheckColourDepth(platform);
        EXPECT_EQ(platform.depthChanges, c.expectedChanges) << c.depth;
        ASSERT_EQ(message.has_value(), c.expectMessage) << c.depth;
        if (message) {
            // The text ends in the raw result, such as -2 for the fourth case, so the player can
            // report it.
            EXPECT_EQ(*message, QStringLiteral("由于您的显示器颜色位数被非法篡改,且尝试修正失败,游戏无法开启\r\n"
                                               "请您手动修改颜色位数为32位真彩色!\r\n错误原因:") +
                                    QString::number(c.changeResult));
        }
    }
}

}  // namespace
