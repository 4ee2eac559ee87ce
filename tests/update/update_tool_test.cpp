// What every tool shares: the kind a tool is made of, the target path rule and the need-update check.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>

#include "support/test_files.h"
#include "update/album_update_tool.h"
#include "update/baidu_store_update_tool.h"
#include "update/file_md5.h"
#include "update/ftp_update_tool.h"
#include "update/http_update_tool.h"
#include "update/store360_update_tool.h"
#include "update/update_tool.h"

namespace oru::update {
namespace {

using directory::TupDownKind;

// The lambda rewrites one shared item and builds a fresh tool for each kind, and dynamic_cast then
// looks at the real class behind the TUpdateTool pointer. A cast gives null when the object is
// neither of that class nor derived from it, so comparing with nullptr checks the type.
TEST(CreateTool, MakesTheToolOfTheItemsKind) {
    const config::UpdateSettings settings;
    TUpdateItem item;
    const auto kindOf = [&](TupDownKind kind) {
        item.FUPKind = kind;
        return TUpdateTool::CreateTool(&item, settings);
    };
    // The share-page kinds are plain HTTP tools once their address is resolved; check the exact kinds first.
    EXPECT_NE(dynamic_cast<TBAIDUStoreUpdateTool*>(kindOf(TupDownKind::dkBAIDUNetDisk).get()), nullptr);
    EXPECT_NE(dynamic_cast<T360StoreUpdateTool*>(kindOf(TupDownKind::dt360NetDisk).get()), nullptr);
    EXPECT_NE(dynamic_cast<TFtpUpdateTool*>(kindOf(TupDownKind::dkFtp).get()), nullptr);
    EXPECT_NE(dynamic_cast<TAlbumUpdateTool*>(kindOf(TupDownKind::dkAlbum).get()), nullptr);
    // Kept in a variable because two checks read the same tool. A class derived from
    // THttpUpdateTool would pass the first check as well, so the second one rules out the
    // share-page class.
    const auto http = kindOf(TupDownKind::dkHttp);
    ASSERT_NE(dynamic_cast<THttpUpdateTool*>(http.get()), nullptr);
    EXPECT_EQ(dynamic_cast<TBAIDUStoreUpdateTool*>(http.get()), nullptr);
    // A kind that has no tool must give null rather than some default tool, so a caller has to
    // test the result before using it.
    EXPECT_EQ(kindOf(static_cast<TupDownKind>(9)), nullptr);
}

TEST(CreateTool, GivesEachToolItsOwnEmptyTemporaryFileRemovedWithIt) {
    TUpdateItem item;
    // Declared outside the block so that the name outlives the tool; the last check needs it after
    // both tools are destroyed at the closing brace.
    QString first;
    {
        const auto a = TUpdateTool::CreateTool(&item, {});
        // Both tools are made from the same item and live at the same time, so a temporary name
        // derived from the item alone would collide here.
        const auto b = TUpdateTool::CreateTool(&item, {});
        first = a->TempFileName();
        ASSERT_TRUE(QFileInfo(first).isFile());
        EXPECT_EQ(QFileInfo(first).size(), 0);
        EXPECT_TRUE(QFileInfo(first).fileName().startsWith("tmp"));
        EXPECT_NE(first, b->TempFileName());
    }
    EXPECT_FALSE(QFileInfo::exists(first));
}

TEST(TargetPath, FollowsTheResourceAndHomeRules) {
    struct Case {
        const char* path;
        const char* expected;
    };
    // A leading $ stands for ResourcePath below HomePath, with or without a separator after it, so
    // "$map" and "$\\map\\" give the same folder. Other paths start at HomePath, and an empty one
    // means HomePath itself. Backslashes become slashes, doubled separators collapse and the
    // result ends in one slash.
    const Case cases[] = {
        {"$map", "/game/Data/map/"},
        {"$", "/game/Data/"},
        {"$\\map\\", "/game/Data/map/"},
        {".\\", "/game/"},
        {"./", "/game/"},
        {"", "/game/"},
        {"sub\\deep", "/game/sub/deep/"},
        {"sub//deep", "/game/sub/deep/"},
    };
    for (const Case& c : cases) {
        TUpdateItem item;
        item.FPath = QString::fromUtf8(c.path);
        item.FFileName = "f.dat";
        const auto tool = TUpdateTool::CreateTool(&item, {});
        // Both roots end in a backslash so that they need normalising too: "/game\\", "Data\\" and
        // "map" must join to /game/Data/map/.
        tool->HomePath = "/game\\";
        tool->ResourcePath = "Data\\";
        EXPECT_EQ(tool->FullPath(), QString::fromUtf8(c.expected)) << c.path;
        // FullPath already ends in a slash, so the full name is a plain concatenation: "/game/"
        // and "f.dat" give "/game/f.dat".
        EXPECT_EQ(tool->FullName(), QString::fromUtf8(c.expected) + "f.dat") << c.path;
    }
}

TEST(CheckNeedUpdate, ComparesTheFilesMd5IgnoringLetterCase) {
    QTemporaryDir home;
    const QByteArray content = "installed bytes";
    // Qt computes the expected digest, independently of the tool. toHex writes lower case, which
    // is why the table makes the upper-case form itself.
    const QString md5 = QCryptographicHash::hash(content, QCryptographicHash::Md5).toHex();
    testing::writeAll(home.filePath("present.dat"), content);
    testing::writeAll(home.filePath("empty.dat"), "");
    struct Case {
        const char* name;
        const char* file;
        QString code;
        bool need;
    };
    // A missing file needs an update whatever the code says, and a present file with an empty code
    // is accepted as it stands. Otherwise the digests decide. The last row holds the MD5 of zero
    // bytes, so an empty file is hashed like any other and not taken for a missing one.
    const Case cases[] = {
        {"missing file, no code", "missing.dat", "", true},
        {"missing file, any code", "missing.dat", md5, true},
        {"present file, empty code", "present.dat", "", false},
        {"lower-case code matches", "present.dat", md5, false},
        {"upper-case code matches", "present.dat", md5.toUpper(), false},
        {"other digest", "present.dat", QString(32, u'0'), true},
        {"code of another text", "present.dat", "not a digest", true},
        {"empty file", "empty.dat", "D41D8CD98F00B204E9800998ECF8427E", false},
    };
    for (const Case& c : cases) {
        TUpdateItem item;
        item.FFileName = QString::fromUtf8(c.file);
        item.FCode = c.code;
        const auto tool = TUpdateTool::CreateTool(&item, {});
        tool->HomePath = home.path();
        QStringList printed;
        tool->OnPrint = [&](TUpdateItem*, const QString& text) { printed.append(text); };
        EXPECT_EQ(tool->CheckNeedUpdate(), c.need) << c.name;
        // The message must appear exactly once per check, even when the file is missing or there
        // is no code to compare.
        EXPECT_EQ(printed, QStringList{"正在检查：" + item.FFileName}) << c.name;
    }
}

TEST(CheckNeedUpdate, AnAssignedEventDecidesAlone) {
    TUpdateItem item;
    item.FFileName = "missing.dat";
    const auto tool = TUpdateTool::CreateTool(&item, {});
    tool->HomePath = QDir::tempPath();
    int printed = 0;
    tool->OnPrint = [&](TUpdateItem*, const QString&) { ++printed; };
    // The file does not exist, so the built-in check would say true; the round that answers false
    // therefore proves that the event overrules it.
    for (const bool answer : {false, true}) {
        bool startedFalse = true;
        // The flag comes in as false, so a handler that leaves it alone answers that no update is
        // needed.
        tool->OnCheckNeedUpdateEvent = [&](TUpdateItem* it, bool& need) {
            EXPECT_EQ(it, &item);
            startedFalse = !need;
            need = answer;
        };
        EXPECT_EQ(tool->CheckNeedUpdate(), answer);
        EXPECT_TRUE(startedFalse);
    }
    // The count covers both rounds: with an event assigned, not even the message of the built-in
    // check is printed.
    EXPECT_EQ(printed, 0);
}

}  // namespace
}  // namespace oru::update

namespace oru::update {
namespace {

TEST(FileDigests, KeepTheOrderOfTheFilesWhateverTheThreads) {
    QTemporaryDir dir;
    QStringList paths;
    QStringList expected;
    // The sizes are 0 bytes for i = 0, 1 MiB + 4000 for i = 4 and 2 MiB + 5000 for i = 5. No two
    // files have the same content, so digests that changed places would show.
    for (int i = 0; i < 7; ++i) {
        // Sizes around the 1 MiB read chunk.
        const QByteArray bytes((i % 3) * 1024 * 1024 + i * 1000, static_cast<char>('a' + i));
        paths.append(dir.filePath(QStringLiteral("f%1").arg(i)));
        testing::writeAll(paths.last(), bytes);
        expected.append(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
    }
    // A file that cannot be read keeps its place in the result with an empty string; dropping it
    // would shift every digest behind it by one.
    paths.insert(3, dir.filePath("missing"));
    expected.insert(3, QString());
    for (const int threads : {1, 2, 5, 0})
        EXPECT_EQ(FilesMd5Hex(paths, threads), expected) << threads;
}

}  // namespace
}  // namespace oru::update
