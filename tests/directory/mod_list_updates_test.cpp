// The mod list's update members: items and launcher update fields, how they land in the server information, and
// what a malformed member leaves alone.
#include <gtest/gtest.h>

#include "directory/server_info.h"

namespace oru::directory {
namespace {

// The tests load small JSON documents into a TServerInfo through LoadModInfoFromJSONString and
// then compare its update list and launcher fields with expected values. modList puts the members
// under test beside a fixed modData entry at the top level of the document, and adds the
// separating comma only when there are members, so an empty argument still gives valid JSON. Two
// tests run tables with a new TServerInfo for each row, and the other loads repeatedly into one
// object to show what survives from load to load. Malformed members do not make a load fail, so
// the checks rest on the resulting state and not only on the returned bool.
QString modList(const QString& members) {
    return QStringLiteral(R"({"modData": [{"srvlist": "s"}]%1})")
        .arg(members.isEmpty() ? QString() : QStringLiteral(", ") + members);
}

// One row of the item table. Just the first kept item is compared, so a row that keeps several
// needs further checks. With a count of 0 the loop moves on before it reads first, which is why
// the empty list row can leave it as {}.
struct ItemCase {
    const char* name;
    const char* items;       // the UpdateItems member's value
    int count;               // items kept
    UpdateItemValues first;  // the first kept item
};

TEST(ModListUpdates, ItemsAreReadFromEveryForm) {
    // 32 hex digits in mixed case. The same spelling is expected back, so a code has to be stored
    // as written and not folded to one case.
    const QString md5 = QStringLiteral("0123456789ABCDEFabcdef0123456789");
    // The items are raw strings, so the JSON parser resolves their backslashes: "sub\\f" arrives
    // as sub\f. In the row of bad items each entry before the last breaks one rule, and the good
    // one comes last, so a wrongly accepted entry raises the count and also takes index 0. "a/.."
    // is refused although it resolves to the starting folder: a whole ".." segment is enough,
    // while "..a" and "..." are ordinary names. The code ending in \n has 32 valid digits plus a
    // line break, which a pattern ending in a plain $ would let through.
    const ItemCase cases[] = {
        {"all members, names",
         R"([{"Url": "http://h/a", "Code": "0123456789ABCDEFabcdef0123456789", "Zip": true,
           "FileName": "a.dat", "Path": "$map", "DownKind": "dkAlbum", "DownType": "dtBackground", "Enable": false}])",
         1,
         {"http://h/a", md5, true, "a.dat", "$map", TupDownKind::dkAlbum, TutDownType::dtBackground, false}},
        {"indexes",
         R"([{"Url": "u", "FileName": "f", "DownKind": 2, "DownType": 2}])",
         1,
         {"u", "", false, "f", "", TupDownKind::dt360NetDisk, TutDownType::dtDownIfNeed, true}},
        {"defaults: http, system pass, enabled",
         R"([{"Url": "u", "FileName": "f"}])",
         1,
         {"u", "", false, "f", "", TupDownKind::dkHttp, TutDownType::dtSystem, true}},
        {"member names keep their case",
         R"([{"Url": "u", "FileName": "f", "downkind": 4, "enable": false}])",
         1,
         {"u", "", false, "f", "", TupDownKind::dkHttp, TutDownType::dtSystem, true}},
        {"bad items are left out, good ones kept",
         R"([
           {"Url": "u", "FileName": "f", "DownKind": 5},
           {"Url": "u", "FileName": "f", "DownKind": "dkhttp"},
           {"Url": "u", "FileName": "f", "DownType": 1.5},
           {"Url": "u", "FileName": "f", "Zip": 1},
           {"Url": "u", "FileName": "f", "Enable": "true"},
           {"Url": "u", "FileName": "f", "Url2": 0, "Path": ["x"]},
           {"Url": "u", "FileName": "../f"},
           {"Url": "u", "FileName": "sub\\f"},
           {"Url": "u", "FileName": "f", "Path": "a\\..\\..\\b"},
           {"Url": "u", "FileName": "f", "Path": "a/.."},
           {"Url": "u", "FileName": "f", "Path": ".."},
           {"Url": "u", "FileName": "f", "Code": "abc"},
           {"Url": "u", "FileName": "f", "Code": "0123456789ABCDEFabcdef012345678g"},
           {"Url": "u", "FileName": "f", "Code": "0123456789ABCDEFabcdef0123456789a"},
           {"Url": "u", "FileName": "f", "Code": "0123456789ABCDEFabcdef0123456789\n"},
           {"Url": "", "FileName": "f"},
           {"Url": "u"},
           "text",
           {"Url": "good", "FileName": "g", "Path": ".\\x"}])",
         1,
         {"good", "", false, "g", ".\\x", TupDownKind::dkHttp, TutDownType::dtSystem, true}},
        {"names that only look like a step out stay",
         R"([{"Url": "u", "FileName": "f", "Path": "..a/b..\\...\\"}])",
         1,
         {"u", "", false, "f", "..a/b..\\...\\", TupDownKind::dkHttp, TutDownType::dtSystem, true}},
        {"empty list", R"([])", 0, {}},
    };
    for (const ItemCase& c : cases) {
        TServerInfo info;
        // The seeded item shows that a load replaces the list instead of adding to it. In the
        // empty list row the expected count is 0, so an array that is present but empty removes
        // earlier items too.
        info.UpdateItems().Add()->FFileName = QStringLiteral("from before");
        QString gameType;
        ASSERT_TRUE(info.LoadModInfoFromJSONString(
            modList(QStringLiteral("\"UpdateItems\": %1").arg(QString::fromUtf8(c.items))), gameType))
            << c.name;
        // The count is asserted first because Items(0) below needs at least one item.
        ASSERT_EQ(info.UpdateItems().Count(), c.count) << c.name;
        if (c.count == 0)
            continue;
        const TUpdateItem* item = info.UpdateItems().Items(0);
        // The values are positional and must follow the member order of UpdateItemValues. Several
        // neighbours are strings, so a swapped pair would still compile.
        const UpdateItemValues got{item->FUrl,  item->FCode,   item->FZip,      item->FFileName,
                                   item->FPath, item->FUPKind, item->FDownType, item->Enable()};
        EXPECT_EQ(got, c.first) << c.name;
        EXPECT_EQ(item->Name(), c.first.fileName) << c.name;
    }
}

// Only a real array touches the list. The first load sets up two items, and the loop then tries a
// missing member, an object, a string and null on the same object, so both items have to survive
// four loads in a row.
TEST(ModListUpdates, AbsentOrMalformedItemsChangeNothingAndEachLoadReplaces) {
    TServerInfo info;
    QString gameType;
    ASSERT_TRUE(info.LoadModInfoFromJSONString(
        modList(R"("UpdateItems": [{"Url": "u1", "FileName": "a"}, {"Url": "u2", "FileName": "b"}])"), gameType));
    ASSERT_EQ(info.UpdateItems().Count(), 2);

    for (const char* members :
         {"", R"("UpdateItems": {"Url": "u"})", R"("UpdateItems": "x")", R"("UpdateItems": null)"}) {
        ASSERT_TRUE(info.LoadModInfoFromJSONString(modList(QString::fromUtf8(members)), gameType)) << members;
        EXPECT_EQ(info.UpdateItems().Count(), 2) << members;
    }

    ASSERT_TRUE(
        info.LoadModInfoFromJSONString(modList(R"("UpdateItems": [{"Url": "u3", "FileName": "c"}])"), gameType));
    // One item and not three: the new array takes the place of the two earlier items.
    ASSERT_EQ(info.UpdateItems().Count(), 1);
    EXPECT_EQ(info.UpdateItems().Items(0)->FUrl, QStringLiteral("u3"));

    // A text that is not a mod list applies nothing.
    EXPECT_FALSE(info.LoadModInfoFromJSONString(QStringLiteral(R"({"UpdateItems": [)"), gameType));
    EXPECT_EQ(info.UpdateItems().Count(), 1);
}

// One row of the launcher table: the members to load, then the values the fields must hold
// afterwards, whether the load wrote them or left them alone.
struct LauncherCase {
    const char* name;
    const char* members;
    QString url, file, md5;
    TupDownKind kind;
    bool zip;
};

TEST(ModListUpdates, LauncherUpdateFields) {
    // A marker value. A field that still holds it after the load was not written.
    const QString before = QStringLiteral("before");
    const QString md5 = QStringLiteral("00112233445566778899aabbccddeeff");
    // LoginVerKind takes a name or an index, and index 4 gives dkAlbum. An empty LoginVerURL is a
    // valid value and overwrites the old one, whereas an update item with an empty Url is dropped.
    // In the malformed row all five members are wrong at once, so each has to be rejected
    // separately.
    const LauncherCase cases[] = {
        {"all",
         R"("LoginVerURL": "http://h/new", "LoginVerFile": "new", "LoginVerMD5": "00112233445566778899aabbccddeeff",
                   "LoginVerKind": "dkBAIDUNetDisk", "LoginVerZip": true)",
         "http://h/new", "new", md5, TupDownKind::dkBAIDUNetDisk, true},
        {"kind as index", R"("LoginVerKind": 4)", before, before, before, TupDownKind::dkAlbum, false},
        {"an empty address turns the self-update off", R"("LoginVerURL": "")", "", before, before, TupDownKind::dkHttp,
         false},
        {"absent: nothing changes", "", before, before, before, TupDownKind::dkHttp, false},
        {"malformed: nothing changes",
         R"("LoginVerURL": {}, "LoginVerFile": "../x", "LoginVerMD5": "xyz", "LoginVerKind": "http", "LoginVerZip": "yes")",
         before, before, before, TupDownKind::dkHttp, false},
        {"a file name with a folder is refused", R"("LoginVerFile": "bin/new")", before, before, before,
         TupDownKind::dkHttp, false},
        {"wrong case of a member name", R"("loginverurl": "http://x/")", before, before, before, TupDownKind::dkHttp,
         false},
    };
    for (const LauncherCase& c : cases) {
        TServerInfo info;
        // Only the three strings are seeded. The kind and zip flag keep their initial values,
        // which is why rows that do not set them expect dkHttp and false.
        info.FLoginVerURL = before;
        info.FLoginVerFile = before;
        info.FLoginVerMD5 = before;
        QString gameType;
        // The load succeeds for the malformed row as well: a bad launcher field is skipped and
        // does not reject the document.
        ASSERT_TRUE(info.LoadModInfoFromJSONString(modList(QString::fromUtf8(c.members)), gameType)) << c.name;
        EXPECT_EQ(info.FLoginVerURL, c.url) << c.name;
        EXPECT_EQ(info.FLoginVerFile, c.file) << c.name;
        EXPECT_EQ(info.FLoginVerMD5, c.md5) << c.name;
        EXPECT_EQ(info.FLoginVerKind, c.kind) << c.name;
        EXPECT_EQ(info.FLoginVerZip, c.zip) << c.name;
    }
}

}  // namespace
}  // namespace oru::directory
