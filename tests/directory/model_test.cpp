// The server information model: conversion of the server list into entries, Clear, ResFolder and the counters.
#include <gtest/gtest.h>

#include <QStringList>

#include "directory/server_info.h"

namespace oru::directory {
namespace {

// These tests load server lists and mod information into a TServerInfo and check the entries, what
// Clear resets and how the update files are counted. The shared text below joins servers to groups
// by tag: a1, a2 and a3 belong to the first group and b1 to the second. Its optional "x" member
// replaces "port", which gives a2 port 7200 instead of 7000. The names helper flattens the loaded
// list so that one comparison covers order, grouping and skipped servers.
const QString kTwoGroups = QStringLiteral(R"({"serverGroup": [{"name": "甲", "tag": 1}, {"name": "乙", "tag": 2}],
  "serverData": [
    {"tag": 1, "srvid": 1, "port": 7000, "state": 1, "srvname": "a1", "srvip": "127.0.0.1"},
    {"tag": 2, "srvid": 4, "port": 7100, "state": 2, "srvname": "b1", "srvip": "127.0.0.1"},
    {"tag": 1, "srvid": 2, "port": 7000, "state": 3, "srvname": "a2", "srvip": "127.0.0.1", "x": "7200"},
    {"tag": 1, "srvid": 3, "port": 7000, "state": 4, "srvname": "a3", "srvip": "127.0.0.1", "x": "72x"}
  ]})");

// Gives one "group/display name" string per entry, in list order.
QStringList names(const TServerInfo& info) {
    QStringList out;
    for (const auto& item : info.ServerList())
        out << item->GroupName() + u'/' + item->DisplayName();
    return out;
}

// Groups keep the order of serverGroup, while the servers inside a group come out reversed. Tag 1
// is listed as a1, a2, a3, so it is read back as a3, a2, a1; a3 drops out and the second group
// follows with b1.
TEST(ServerInfoModel, ConvertsGroupsInOrderAndServersInReverse) {
    TServerInfo info;
    ASSERT_TRUE(info.LoadServerListFromJSONString(kTwoGroups));
    // a3 has a proxy port that is not a number: skipped.
    EXPECT_EQ(names(info), (QStringList{"甲/a2", "甲/a1", "乙/b1"}));
    const TServerItem* a2 = info.ServerList().Items(0);
    EXPECT_EQ(a2->Port(), 7200);  // the proxy port wins
    EXPECT_EQ(a2->Host(), QStringLiteral("127.0.0.1"));
    // The document has srvid as the number 2, and the entry holds it as text.
    EXPECT_EQ(a2->Srvid(), QStringLiteral("2"));
    EXPECT_EQ(a2->State(), 3);
    EXPECT_EQ(a2->StateText(), QStringLiteral("-爆满"));
    // Conversion sets an image index, since a newly made entry has -1.
    EXPECT_EQ(a2->ImageIndex(), 1);
    EXPECT_EQ(info.ServerList().Items(1)->Port(), 7000);
    EXPECT_FALSE(info.SrvLstMd5().isEmpty());
}

// Loads add up: two loads of three usable servers give six entries, with no merging of duplicates.
// A caller that wants a fresh list has to call Clear first. Empty or unparsable text returns false
// and leaves the six entries in place.
TEST(ServerInfoModel, SecondLoadAppendsAndEmptyTextAddsNothing) {
    TServerInfo info;
    ASSERT_TRUE(info.LoadServerListFromJSONString(kTwoGroups));
    ASSERT_TRUE(info.LoadServerListFromJSONString(kTwoGroups));
    EXPECT_EQ(info.ServerList().Count(), 6);
    EXPECT_FALSE(info.LoadServerListFromJSONString(QString()));
    EXPECT_EQ(info.ServerList().Count(), 6);
    EXPECT_FALSE(info.LoadServerListFromJSONString(QStringLiteral("garbage")));
    EXPECT_EQ(info.ServerList().Count(), 6);
}

TEST(ServerInfoModel, StateTexts) {
    // States 1 to 4 have a text, which includes its leading dash. The neighbours 0 and 5 check
    // that values outside that range give an empty text.
    const std::pair<int, const char*> cases[] = {{0, ""}, {1, "-新服"}, {2, "-畅通"}, {3, "-爆满"}, {4, "-维护"}, {5, ""}};
    for (const auto& [state, text] : cases) {
        TServerItem item;
        item.setState(state);
        EXPECT_EQ(item.StateText(), QString::fromUtf8(text)) << state;
    }
}

TEST(ServerInfoModel, NewEntryDefaultsAndCopy) {
    TServerItem item;
    EXPECT_EQ(item.ImageIndex(), -1);
    EXPECT_TRUE(item.Active());
    EXPECT_TRUE(item.Enable());

    // The source values differ from those of a new entry, so a field that Assign copies can be
    // told from one it leaves alone.
    TServerItem source;
    source.setName(QStringLiteral("n"));
    source.setEnable(false);
    source.setPort(7);
    source.setHost(QStringLiteral("h"));
    source.setKey("k");
    source.setDisplayName(QStringLiteral("d"));
    source.setImageIndex(3);
    source.setSrvid(QStringLiteral("5"));
    source.setState(2);
    source.setIP(QStringLiteral("ip"));
    source.setActive(false);
    item.Assign(source);
    EXPECT_EQ(item.Name(), QStringLiteral("n"));
    EXPECT_FALSE(item.Enable());
    EXPECT_EQ(item.Port(), 7);
    EXPECT_EQ(item.Key(), QByteArray("k"));
    EXPECT_EQ(item.ImageIndex(), 3);
    // Assign is a partial copy. Srvid, State, IP and Active keep the target's own values, here
    // still the initial ones, so code that needs them must set them separately.
    EXPECT_EQ(item.Srvid(), QString());
    EXPECT_EQ(item.State(), 0);
    EXPECT_EQ(item.IP(), QString());
    EXPECT_TRUE(item.Active());
}

TEST(ServerInfoModel, ClearKeepsWhatItShouldKeep) {
    TServerInfo info;
    QString gameType;
    // One JSON member can feed two fields: homeURL fills both FPayURL and FHomeURL. noticeURL goes
    // to FLoginURL and helpURL to FContactURL.
    ASSERT_TRUE(info.LoadModInfoFromJSONString(
        QStringLiteral(R"({"modData": [{"noticeURL": "n", "homeURL": "h", "helpURL": "c", "srvlist": "s"}]})"),
        gameType));
    EXPECT_EQ(info.FLoginURL, QStringLiteral("n"));
    EXPECT_EQ(info.FPayURL, QStringLiteral("h"));
    EXPECT_EQ(info.FHomeURL, QStringLiteral("h"));
    EXPECT_EQ(info.FContactURL, QStringLiteral("c"));
    ASSERT_TRUE(info.LoadServerListFromJSONString(kTwoGroups));
    // Everything set from here on differs from its initial value, so the checks after Clear can
    // tell a reset from a field that was never changed.
    info.FLoginVerURL = QStringLiteral("http://update/");
    info.SecurityFiles().Add()->FFileName = QStringLiteral("f");
    info.UpdateItems().Add();
    info.FFullScreen = true;
    info.FDisplaySize = TDisplaySize::ds800;
    info.FAssistantKind = 2;
    info.FMaxClient = 5;

    info.Clear();
    EXPECT_EQ(info.ServerList().Count(), 0);
    // FileCount follows UpdateItems, so 0 means that the item added above is gone.
    EXPECT_EQ(info.FileCount(), 0);
    EXPECT_EQ(info.FLoginURL, QString());
    EXPECT_EQ(info.FContactURL, QString());
    EXPECT_FALSE(info.FFullScreen);
    EXPECT_EQ(info.FDisplaySize, TDisplaySize::ds1024);
    EXPECT_EQ(info.FAssistantKind, 0);
    // From here on come the values that outlive Clear: launcher address, security files, client
    // limit and mod information. The server list URL is among them, so the list can be requested
    // again after a Clear.
    EXPECT_EQ(info.FLoginVerURL, QStringLiteral("http://update/"));
    EXPECT_EQ(info.SecurityFiles().Count(), 1);
    EXPECT_EQ(info.FMaxClient, 5);
    EXPECT_EQ(info.Modinfo().ServerLstUrl(), QStringLiteral("s"));
    EXPECT_FALSE(info.ModInfoMd5().isEmpty());
}

TEST(ServerInfoModel, ResFolderAndCounters) {
    TServerInfo info;
    // An empty folder name selects the default folder instead of being stored as empty.
    info.setResFolder(QString());
    EXPECT_EQ(info.ResFolder(), QStringLiteral("OruResource\\"));
    info.setResFolder(QStringLiteral("Mine\\"));
    EXPECT_EQ(info.ResFolder(), QStringLiteral("Mine\\"));

    const TutDownType types[] = {TutDownType::dtSystem, TutDownType::dtSystem, TutDownType::dtBackground,
                                 TutDownType::dtDownIfNeed};
    for (TutDownType type : types)
        info.UpdateItems().Add()->FDownType = type;
    // Item 1 is one of the two dtSystem items, and SysFileCount stays at 2 after it is disabled.
    // The three counts by type, 2, 1 and 1, add up to the total of 4.
    info.UpdateItems().Items(1)->setEnable(false);  // disabled items still count
    EXPECT_EQ(info.FileCount(), 4);
    EXPECT_EQ(info.SysFileCount(), 2);
    EXPECT_EQ(info.BgFileCount(), 1);
    EXPECT_EQ(info.DownIfNeedFileCount(), 1);
}

}  // namespace
}  // namespace oru::directory
