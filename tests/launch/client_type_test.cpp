// Client type, executable name, client folder test and the environment file's place.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "launch/client_type.h"
#include "launch/file_list.h"
#include "support/test_files.h"

using namespace oru::launch;

namespace {

// The change goes one way. Starting from kv, seeing kv keeps kv, seeing kv25D switches over, and
// seeing kv again leaves kv25D in place. The last check shows that the type is compared with exact
// case: KV25D gets the executable of the other type.
TEST(LaunchClientType, Kv25DSticksOnceSeen) {
    QString type = QString::fromLatin1(kClientTypeKv);
    EXPECT_EQ(ClientExecutableName(type), QStringLiteral("Game.exe"));
    type = UpdateClientType(type, QStringLiteral("kv"));
    EXPECT_EQ(type, QStringLiteral("kv"));
    type = UpdateClientType(type, QStringLiteral("kv25D"));
    EXPECT_EQ(ClientExecutableName(type), QStringLiteral("hyOru3D.exe"));
    type = UpdateClientType(type, QStringLiteral("kv"));
    EXPECT_EQ(type, QStringLiteral("kv25D"));
    EXPECT_EQ(ClientExecutableName(QStringLiteral("KV25D")), QStringLiteral("Game.exe"));
}

// Makes the named entries (a trailing '/' makes a folder) under root.
void make(const QString& root, const QStringList& entries) {
    // Entries are made in list order and appended to root as they are, so root must exist and end
    // in a slash.
    for (const QString& entry : entries) {
        if (entry.endsWith(u'/'))
            ASSERT_TRUE(QDir().mkpath(root + entry));
        else
            oru::testing::writeAll(root + entry, "x");
    }
}

TEST(LaunchClientType, RecognisesBothClientFolders) {
    struct Case {
        const char* name;
        const char* type;
        QStringList entries;
        bool expected;
    };
    // Apart from the last two, each rejected row differs from an accepted one in a single entry,
    // so it tests that entry alone. An entry of the wrong kind, such as a folder called
    // libcocos2d.dll, counts as absent. The last two rows are complete clients that are judged
    // under the other type.
    const Case cases[] = {
        {"Game.exe client", "kv", {"mod_launcher/", "mod_dedo/", "libcocos2d.dll"}, true},
        {"Game.exe client without mod_dedo", "kv", {"mod_launcher/", "libcocos2d.dll"}, false},
        {"Game.exe client with libcocos2d.dll as a folder",
         "kv",
         {"mod_launcher/", "mod_dedo/", "libcocos2d.dll/"},
         false},
        {"Game.exe client with mod_launcher as a file", "kv", {"mod_launcher", "mod_dedo/", "libcocos2d.dll"}, false},
        {"hyOru3D client",
         "kv25D",
         {"hyOru3D_Data/", "MonoBleedingEdge/", "UnityPlayer.dll", "WinPixEventRuntime.dll"},
         true},
        {"hyOru3D client without WinPixEventRuntime.dll",
         "kv25D",
         {"hyOru3D_Data/", "MonoBleedingEdge/", "UnityPlayer.dll"},
         false},
        {"hyOru3D client without MonoBleedingEdge",
         "kv25D",
         {"hyOru3D_Data/", "UnityPlayer.dll", "WinPixEventRuntime.dll"},
         false},
        {"hyOru3D folder seen as the other type",
         "kv",
         {"hyOru3D_Data/", "MonoBleedingEdge/", "UnityPlayer.dll", "WinPixEventRuntime.dll"},
         false},
        {"Game.exe folder seen as kv25D", "kv25D", {"mod_launcher/", "mod_dedo/", "libcocos2d.dll"}, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/客户端 folder/");
        ASSERT_TRUE(QDir().mkpath(folder));
        make(folder, c.entries);
        EXPECT_EQ(IsClientFolder(folder, QString::fromLatin1(c.type)), c.expected) << c.name;
    }
}

// For kv the file lies directly in the client folder, for kv25D two levels below it. The folder
// argument brings its own closing slash.
TEST(LaunchClientType, EnvironmentFileLiesWhereTheClientReadsIt) {
    EXPECT_EQ(EnvironmentFilePath(QStringLiteral("/c/"), QStringLiteral("kv")), QStringLiteral("/c/env.json"));
    EXPECT_EQ(EnvironmentFilePath(QStringLiteral("/c/"), QStringLiteral("kv25D")),
              QStringLiteral("/c/hyOru3D_Data/StreamingAssets/env.json"));
}

TEST(LaunchFileList, ListsMatchingFilesOnly) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + u'/';
    // The hidden file and the upper-case extension must be listed. The folder whose name matches
    // the pattern, the text file and the name that goes on after .exe must not.
    make(folder, {"Game.exe", "backup.EXE", ".hidden.exe", "notes.txt", "folder.exe/", "game.exe.bak"});
    // This entry must be gone afterwards: ListFiles replaces the content of the list and does not
    // add to it.
    QStringList list{QStringLiteral("stale entry")};
    ListFiles(list, folder + QStringLiteral("*.exe"));
    // Sorting makes the comparison independent of the order in which files are found. It goes by
    // character code, so the dot comes before G, and G before b.
    list.sort();
    EXPECT_EQ(list, QStringList({folder + ".hidden.exe", folder + "Game.exe", folder + "backup.EXE"}));

    // The list still holds three paths here, so the check also proves that a search in a folder
    // that does not exist clears it.
    ListFiles(list, folder + QStringLiteral("missing/*.exe"));
    EXPECT_TRUE(list.isEmpty());
}

}  // namespace
