// The mod list and server list documents: members, the kept-over values, the compact form, the host rule, and the
// scrambled mod list.
#include <gtest/gtest.h>

#include <QSet>

#include "directory/mod_list_substitution.h"
#include "directory/modinfo.h"
#include "directory/srvlist.h"

namespace oru::directory {
namespace {

// Gives each member a value of its own, so a value read into the wrong member is noticed. The
// second modData entry is there to show that only the first one is used.
const QString kFullModList = QStringLiteral(R"({
  "resURL": "http://res/", "resVer": "1.2", "refer": "r", "urlsuffix": 3, "currVersion": 7, "reviewVersion": 8,
  "gameType": "kv25D",
  "customData": {"npOpenStatus": 1, "isEncrypt": 1},
  "modData": [
    {"id": "9", "name": "墨岩", "logo": "l", "srvlist": "http://d/srv.json", "operid": "op", "winURL": "http://w/",
     "noticeURL": "http://n/", "homeURL": "http://home/", "helpURL": "http://help/"},
    {"srvlist": "http://ignored/"}
  ]})");

TEST(ModList, ReadsEveryMember) {
    TModinfo mod;
    // Starts with another value so that the check shows it was really replaced.
    QString gameType = QStringLiteral("other");
    ASSERT_TRUE(mod.InitModinfo(kFullModList, gameType));
    EXPECT_EQ(gameType, QStringLiteral("kv25D"));
    EXPECT_EQ(mod.resURL, QStringLiteral("http://res/"));
    EXPECT_EQ(mod.Ver(), QStringLiteral("1.2"));
    EXPECT_EQ(mod.refer, QStringLiteral("r"));
    EXPECT_EQ(mod.urlsuffix, 3);
    EXPECT_EQ(mod.currVersion, 7);
    EXPECT_EQ(mod.reviewVersion, 8);
    // Both flags come from customData, where the number 1 means on.
    EXPECT_TRUE(mod.needNP());
    EXPECT_TRUE(mod.isEncrypt());
    EXPECT_EQ(mod.ModeItemAray.name, QStringLiteral("墨岩"));
    // Comes from the first modData entry; the address in the second entry must not replace it.
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://d/srv.json"));
    EXPECT_EQ(mod.WinUrl(), QStringLiteral("http://w/"));
    EXPECT_EQ(mod.NoticeUrl(), QStringLiteral("http://n/"));
    EXPECT_EQ(mod.HomeUrl(), QStringLiteral("http://home/"));
    EXPECT_EQ(mod.HelpUrl(), QStringLiteral("http://help/"));
}

// A trailing space, other letter case, a missing letter and an empty text all fail to match. The
// document is still accepted: InitModinfo returns true and leaves the caller's gameType as it was.
TEST(ModList, GameTypeMustMatchExactly) {
    for (const char* type : {"kv25D ", "KV25D", "kv25", ""}) {
        TModinfo mod;
        QString gameType = QStringLiteral("before");
        ASSERT_TRUE(mod.InitModinfo(QStringLiteral(R"({"gameType": "%1"})").arg(QLatin1String(type)), gameType));
        EXPECT_EQ(gameType, QStringLiteral("before")) << type;
    }
}

// One object takes several documents in turn, and each block builds on what the previous ones
// left, so the order of the blocks matters.
TEST(ModList, LaterDocumentsKeepOrOverwriteAsTheFormatSays) {
    TModinfo mod;
    QString gameType;
    ASSERT_TRUE(mod.InitModinfo(kFullModList, gameType));

    // No customData: both flags stay; empty modData: the entry stays; plain members are overwritten with defaults.
    ASSERT_TRUE(mod.InitModinfo(QStringLiteral(R"({"modData": []})"), gameType));
    EXPECT_TRUE(mod.isEncrypt());
    EXPECT_TRUE(mod.needNP());
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://d/srv.json"));
    // resURL and currVersion were filled by the first document. They are missing from the second,
    // so they fall back to an empty text and 0 instead of keeping their old values.
    EXPECT_EQ(mod.resURL, QString());
    EXPECT_EQ(mod.currVersion, 0);

    // customData without isEncrypt clears it; modData that is not an array is absent.
    ASSERT_TRUE(mod.InitModinfo(QStringLiteral(R"({"customData": {"npOpenStatus": 1}, "modData": {"x": 1}})"),
                                gameType));
    // Once customData is present, both flags are read from it, and a missing one counts as off.
    // That differs from a missing customData, which keeps both.
    EXPECT_FALSE(mod.isEncrypt());
    EXPECT_TRUE(mod.needNP());
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://d/srv.json"));

    // A document that does not parse changes nothing.
    EXPECT_FALSE(mod.InitModinfo(QStringLiteral("not json"), gameType));
    EXPECT_FALSE(mod.InitModinfo(QString(), gameType));
    // Valid JSON, but the root is an array and not an object, so it is refused like text that does
    // not parse.
    EXPECT_FALSE(mod.InitModinfo(QStringLiteral("[1,2]"), gameType));
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://d/srv.json"));
}

TEST(ModListSubstitution, TableCoversEachOutputWithFourDistinctNonAsciiSources) {
    const QString outputs = ModListSubstitution::outputs();
    // 10 digits, 26 lower-case letters and 7 punctuation marks make 43.
    ASSERT_EQ(outputs.size(), 43);
    QSet<QChar> expected;
    for (char c : QByteArray("0123456789abcdefghijklmnopqrstuvwxyz\",[].:/"))
        expected.insert(QChar(c));
    // The sets ignore order. As the text has 43 characters and the expected set 43 members,
    // equality also rules out a repeated output.
    EXPECT_EQ(QSet<QChar>(outputs.begin(), outputs.end()), expected);
    QSet<QChar> sources;
    for (int i = 0; i < 43; ++i) {
        for (int v = 0; v < 4; ++v) {
            const QChar s = ModListSubstitution::source(i, v);
            // No source is an ASCII character, so plain ASCII text passes through unscramble
            // untouched.
            EXPECT_GT(s.unicode(), 0x7F);
            // Unscrambling works character by character: each of the four sources of entry i turns
            // back into output i.
            EXPECT_EQ(ModListSubstitution::unscramble(QString(s)), QString(outputs[i]));
            sources.insert(s);
        }
    }
    // 43 outputs with 4 sources each give 172. If two entries shared a source the set would be
    // smaller, and that character could not be turned back reliably.
    EXPECT_EQ(sources.size(), 172);
    // Everything else passes unchanged.
    EXPECT_EQ(ModListSubstitution::unscramble(QStringLiteral("{ABC}_-墨")), QStringLiteral("{ABC}_-墨"));
}

// Encodes a plain document and feeds it back to InitModinfo. The call takes no flag for the
// scrambled form; it has to cope with the text as it arrives.
TEST(ModList, ScrambledDocumentIsTranscodedAndUnscrambled) {
    const QString plain = QStringLiteral(
        R"({"resVer":"3.0","modData":[{"srvlist":"http://127.0.0.1:8080/gsl/auth/server_list_auth/s.json"}]})");
    QByteArray body;
    ASSERT_TRUE(ModListSubstitution::encodeScrambledBody(plain, &body));
    const QString received = QString::fromUtf8(body);
    // Guards the test itself: had the encoder returned the plain text, the checks below would pass
    // without any unscrambling.
    ASSERT_NE(received, plain);
    TModinfo mod;
    QString gameType;
    ASSERT_TRUE(mod.InitModinfo(received, gameType));
    EXPECT_EQ(mod.Ver(), QStringLiteral("3.0"));
    EXPECT_EQ(mod.ServerLstUrl(), QStringLiteral("http://127.0.0.1:8080/gsl/auth/server_list_auth/s.json"));
}

// One document holds the normal case and the odd ones: a group without servers, a server whose tag
// matches no group, one with state 5, and servers with a missing or empty srvip.
TEST(ServerList, ReadsTextsGroupsAndServers) {
    TSrvlist list;
    ASSERT_TRUE(list.InitServerLst(QStringLiteral(R"({
      "resURL": "a", "sceneURL": "b", "gmResURL": "c", "resVer": "d", "refer": "e", "srvRoot": "game.example",
      "custom": {"hideCopyright": 1},
      "serverGroup": [{"name": "电信区", "tag": 1, "hide": 2}, {"name": "网通区", "tag": 2}, {"name": "空", "tag": 9}],
      "serverData": [
        {"tag": 1, "srvid": 11, "port": 7000, "state": 2, "mainsrvid": 12, "srvname": "一区", "urlsuffix": "u",
         "srvip": "127.0.0.1", "x": "7200", "beta": "b", "name_color": "#ff0000"},
        {"tag": 2, "srvid": 21, "port": 7001, "state": 4, "mainsrvid": 5, "srvname": "二区"},
        {"tag": 1, "srvid": 12, "port": 7002, "state": 5, "srvname": "满员关闭"},
        {"tag": 1, "srvid": 13, "port": 7003, "state": 1, "mainsrvid": 7, "srvname": "三区", "srvip": ""},
        {"tag": 77, "srvid": 99, "port": 1, "srvname": "无组"}
      ]})")));
    EXPECT_EQ(list.FresURL, QStringLiteral("a"));
    EXPECT_EQ(list.FsceneURL, QStringLiteral("b"));
    EXPECT_EQ(list.FgmResURL, QStringLiteral("c"));
    EXPECT_EQ(list.FresVer, QStringLiteral("d"));
    EXPECT_EQ(list.Frefer, QStringLiteral("e"));
    EXPECT_EQ(list.Fcustom.hideCopyright, 1);
    // Groups are kept even when empty, so the third one counts too.
    ASSERT_EQ(list.Count(), 3);
    // An index outside the list gives null on either side, so callers can test the pointer instead
    // of the range.
    EXPECT_EQ(list.Items(3), nullptr);
    EXPECT_EQ(list.Items(-1), nullptr);

    const TServerGroupItem* tel = list.Items(0);
    EXPECT_EQ(tel->Name(), QStringLiteral("电信区"));
    EXPECT_EQ(tel->Hide(), 2);
    // Three servers carry tag 1: 11, 12 and 13. Server 12 has state 5 and is left out, so index 1
    // is server 13. The server with tag 77 fits no group and appears nowhere.
    ASSERT_EQ(tel->Count(), 2);  // state 5 dropped
    const TServerItem_JSON* first = tel->Items(0);
    EXPECT_EQ(first->Host(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(first->Srvid(), QStringLiteral("11"));
    // The document has numbers for srvid, port and state, but the item hands them out as text. Tag
    // and mainsrvid below stay numbers.
    EXPECT_EQ(first->Port(), QStringLiteral("7000"));
    EXPECT_EQ(first->State(), QStringLiteral("2"));
    EXPECT_EQ(first->portxy(), QStringLiteral("7200"));
    EXPECT_EQ(first->beta(), QStringLiteral("b"));
    EXPECT_EQ(first->Color(), QStringLiteral("#ff0000"));
    EXPECT_EQ(first->urlsuffix(), QStringLiteral("u"));
    EXPECT_EQ(first->Tag(), 1);
    EXPECT_EQ(first->mainsrvid(), 12);
    EXPECT_FALSE(first->Connected());
    // An empty srvip gets the default host too.
    EXPECT_EQ(tel->Items(1)->Host(), QStringLiteral("s7-game.example"));

    ASSERT_EQ(list.Items(1)->Count(), 1);
    // This server has no srvip, so the host is formed from "s", its mainsrvid 5, a hyphen and the
    // document's srvRoot. Its own srvid 21 plays no part.
    EXPECT_EQ(list.Items(1)->Items(0)->Host(), QStringLiteral("s5-game.example"));
    EXPECT_EQ(list.Items(1)->Items(0)->State(), QStringLiteral("4"));
    EXPECT_EQ(list.Items(2)->Count(), 0);
}

// Covers a server with both forms, one with only the short names, and one that is dropped by its
// short state.
TEST(ServerList, CompactFormReplacesLongValuesWhenTagIsZero) {
    TSrvlist list;
    ASSERT_TRUE(list.InitServerLst(QStringLiteral(R"({"srvRoot": "r.net",
      "serverGroup": [{"name": "g3", "tag": 3}, {"name": "g1", "tag": 1}],
      "serverData": [
        {"tag": 0, "srvid": 1, "port": 1, "state": 1, "mainsrvid": 1, "srvname": "long", "srvip": "1.1.1.1",
         "t": 3, "d": 31, "p": 7031, "s": 2, "m": 40, "n": "compact", "u": "cu"},
        {"t": 3, "d": 32, "p": 7032, "s": 3, "m": 41, "n": "c2", "i": "127.0.0.1"},
        {"t": 1, "d": 33, "p": 7033, "s": 5, "n": "gone"}
      ]})")));
    // Groups keep the order of the document and are not sorted by tag, so tag 3 comes first.
    const TServerGroupItem* g3 = list.Items(0);
    ASSERT_EQ(g3->Count(), 2);
    const TServerItem_JSON* c = g3->Items(0);
    // With tag 0 the short members win even though the long ones are present: srvid 1 gives way to
    // d = 31, port 1 to p = 7031.
    EXPECT_EQ(c->Srvid(), QStringLiteral("31"));
    EXPECT_EQ(c->Port(), QStringLiteral("7031"));
    EXPECT_EQ(c->State(), QStringLiteral("2"));
    EXPECT_EQ(c->Srvname(), QStringLiteral("compact"));
    EXPECT_EQ(c->urlsuffix(), QStringLiteral("cu"));
    // The long srvip does not survive: the default is formed again from the compact main server id.
    EXPECT_EQ(c->Host(), QStringLiteral("s40-r.net"));
    // This entry brings an address of its own in "i", so no default host is formed from m = 41.
    EXPECT_EQ(g3->Items(1)->Host(), QStringLiteral("127.0.0.1"));
    // The short state "s": 5 drops a server just as the long one does.
    EXPECT_EQ(list.Items(1)->Count(), 0);
}

// Each group collects the servers with its tag on its own, so a server is not used up by the first
// group that matches.
TEST(ServerList, ServerMatchingTwoGroupsIsInBoth) {
    TSrvlist list;
    ASSERT_TRUE(list.InitServerLst(QStringLiteral(
        R"({"serverGroup": [{"name": "a", "tag": 4}, {"name": "b", "tag": 4}],
            "serverData": [{"tag": 4, "srvid": 1, "port": 2, "srvname": "x"}]})")));
    ASSERT_EQ(list.Count(), 2);
    EXPECT_EQ(list.Items(0)->Count(), 1);
    EXPECT_EQ(list.Items(1)->Count(), 1);
}

// The steps share one list, since the point is what a failed call leaves behind.
TEST(ServerList, EmptyTextChangesNothingAndBadTextClearsGroups) {
    TSrvlist list;
    ASSERT_TRUE(list.InitServerLst(QStringLiteral(R"({"serverGroup": [{"name": "a", "tag": 1}], "custom": {}})")));
    EXPECT_EQ(list.Fcustom.hideCopyright, 0);
    // Empty text returns false before the groups are touched, so the group from the first document
    // stays.
    EXPECT_FALSE(list.InitServerLst(QString()));
    EXPECT_EQ(list.Count(), 1);
    // Text that is not empty but does not parse also returns false, yet the old groups are gone by
    // then. A false result alone therefore does not mean that the previous list is still there.
    EXPECT_FALSE(list.InitServerLst(QStringLiteral("{broken")));
    EXPECT_EQ(list.Count(), 0);
    // Non-array members are absent.
    ASSERT_TRUE(list.InitServerLst(QStringLiteral(R"({"serverGroup": {"name": "a"}, "serverData": 5})")));
    // The document itself parses, so the call succeeds, but an object is not taken as a list with
    // one group.
    EXPECT_EQ(list.Count(), 0);
}

}  // namespace
}  // namespace oru::directory
