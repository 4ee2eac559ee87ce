// The first-aid package taken from the launcher's appended data, and the folder search that starts the tool.
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "config/launcher_file.h"
#include "launch/first_aid.h"
#include "support/test_files.h"

using namespace oru::launch;

namespace {

// Lays the file out as image, encrypted record, 32-bit package, 64-bit package and trailer.
// FileSize counts the image alone, so the record starts at 4096 and the packages follow it. Either
// package may be empty; its size in the trailer is then zero and the next part moves up.
QByteArray launcherFile(const QByteArray& pkg32, const QByteArray& pkg64) {
    QByteArray image(4096, '\x11');
    // The literal is split because E is a hex digit: written in one piece, the escape would run on
    // into the E.
    image.replace(0, 4,
                  "\x7f"
                  "ELF");
    oru::config::Trailer trailer;
    trailer.FileSize = quint32(image.size());
    trailer.Package32Size = quint32(pkg32.size());
    trailer.Package64Size = quint32(pkg64.size());
    trailer.Flag = oru::config::Trailer::kFlag;
    return image + QByteArray(oru::config::kEncryptedRecordSize, '\x5A') + pkg32 + pkg64 + trailer.toBytes();
}

TEST(LaunchFirstAid, SavesTheChosenPackage) {
    struct Case {
        const char* name;
        QByteArray pkg32;
        QByteArray pkg64;
        bool is64;
        const char* saved;  // file name, or nullptr when nothing is saved
        QByteArray content;
    };
    // The choice falls back in one direction only. A 64-bit system takes the 32-bit package when
    // there is no other, but a 32-bit system gets nothing from a launcher that holds just the
    // 64-bit one. The saved name follows the package taken, not the system.
    const Case cases[] = {
        {"64-bit package on 64-bit", "P32", "P64-bytes", true, "360compkill_64.zip", "P64-bytes"},
        {"32-bit package on 32-bit", "P32", "P64-bytes", false, "360compkill_32.zip", "P32"},
        {"only a 32-bit package on 64-bit", "P32", "", true, "360compkill_32.zip", "P32"},
        {"only a 64-bit package on 32-bit", "", "P64", false, nullptr, ""},
        {"no packages", "", "", true, nullptr, ""},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + u'/';
        oru::testing::writeAll(folder + "launcher", launcherFile(c.pkg32, c.pkg64));
        EXPECT_EQ(Put360File(folder + "launcher", folder, c.is64), c.saved != nullptr) << c.name;
        // Listing all zip files also catches a second package saved next to the chosen one.
        const QStringList zips = QDir(folder).entryList({"*.zip"}, QDir::Files);
        if (c.saved) {
            EXPECT_EQ(zips, QStringList{QString::fromLatin1(c.saved)}) << c.name;
            EXPECT_EQ(oru::testing::readAll(folder + c.saved), c.content) << c.name;
        } else {
            EXPECT_TRUE(zips.isEmpty()) << c.name;
        }
    }
    QTemporaryDir dir;
    // A launcher file that cannot be found gives false.
    EXPECT_FALSE(Put360File(dir.filePath(QStringLiteral("missing")), dir.path() + u'/', true));
}

TEST(LaunchFirstAid, StartsOneToolPerFolderLevelSubFoldersFirst) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path() + QStringLiteral("/360compkill_64");
    for (const char* folder : {"/a/b", "/c", "/d"})
        ASSERT_TRUE(QDir().mkpath(root + folder));
    // Names match in any case, but only with four l's, so the tool in d is not started. The root
    // holds two spellings that match, and just one of them may start.
    for (const char* file : {"/a/SuperKillller.exe", "/a/b/superkillller.EXE", "/c/SuperKillller.exe", "/c/zz.txt",
                             "/SuperKillller.exe", "/superKILLLLER.exe", "/d/SuperKiller.exe"})
        oru::testing::writeAll(root + file, "tool");
    // A link back up the tree must not send the search round in circles.
    ASSERT_TRUE(QFile::link(root, root + QStringLiteral("/a/loop")));

    QStringList started;
    // The callback stands in for starting the program. It receives the full path and the folder
    // that holds it, and it records the order of the calls.
    SearchFirstAidTool(root, [&](const QString& program, const QString& folder) {
        EXPECT_EQ(QFileInfo(program).absolutePath(), folder);
        started.append(QDir(root).relativeFilePath(program));
    });
    // Folders are finished from the inside out: a/b comes before a, then c, and the root is last.
    EXPECT_EQ(started, QStringList({"a/b/superkillller.EXE", "a/SuperKillller.exe", "c/SuperKillller.exe",
                                    "SuperKillller.exe"}));

    started.clear();
    // This folder was never made. The search must then end without calling back.
    SearchFirstAidTool(dir.filePath(QStringLiteral("360compkill_32")),
                       [&](const QString& program, const QString&) { started.append(program); });
    EXPECT_TRUE(started.isEmpty());
    EXPECT_EQ(FirstAidFailedText(5), QStringLiteral("急救箱拉起失败 5"));
}

}  // namespace
