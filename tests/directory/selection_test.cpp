// Server selection with fake tree, gate, combobox and HTTP: start-up fetch and its fallbacks, local test mode, the
// tree with its default node, connecting with the resolution cache, and the combobox.
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <random>

#include "common/ansi.h"
#include "common/protected_text.h"
#include "config/site_settings.h"
#include "directory/directory_client.h"
#include "directory/host_address.h"
#include "directory/server_grouping.h"
#include "directory/server_info.h"
#include "directory/server_selection.h"
#include "directory_fakes.h"

namespace oru::directory {
namespace {

using testing::FakeClock;
using testing::FakeCombobox;
using testing::FakeGate;
using testing::FakeHttp;
using testing::FakeTree;

// Two groups of two servers make a tree of six nodes. Within a group the model lists the servers
// in reverse order, so the nodes are 0 电信, 1 二区, 2 一区, 3 网通, 4 四区, 5 三区, and many tests rely on
// these indexes. Each state value is different, so every state text is seen once, and 0 adds none.
const QString kServerList = QStringLiteral(R"({"serverGroup": [{"name": "电信", "tag": 1}, {"name": "网通", "tag": 2}],
  "serverData": [
    {"tag": 1, "srvid": 11, "port": 7000, "state": 2, "srvname": "一区", "srvip": "127.0.0.1"},
    {"tag": 1, "srvid": 12, "port": 7001, "state": 4, "srvname": "二区", "srvip": "127.0.0.1"},
    {"tag": 2, "srvid": 21, "port": 7002, "state": 1, "srvname": "三区", "srvip": "localhost"},
    {"tag": 2, "srvid": 0, "port": 7003, "state": 0, "srvname": "四区", "srvip": "127.0.0.1"}
  ]})");

// Wires a real DirectoryClient and ServerSelection to fakes and records what they report. Tests
// set sid, cachedText or urls, call the selection, then compare the recorded lists. The selection
// works on the fixture's own sid, cachedText and selected, so its changes are read straight from
// these members.
class Selection : public ::testing::Test {
protected:
    // The print lambda captures only this, because status and types are declared after client and
    // do not exist yet while client is being built. It must not be called before the constructor
    // body runs.
    Selection()
        : client(
              model,
              gameType,
              [this](TMessageType t, const QString& s) { print(t, s); },
              QString()),
          selection(model, client, sid, cachedText, selected, env) {
        client.setHttpGetter(&http);
        client.setClock(clock.clock());
        // Closes the loop between the two objects: a list text the client obtains goes back into
        // the selection, which loads it and rebuilds the tree.
        client.setServerListHandler([this](const QString& text) { selection.LoadServerInfoString(text); });
        selection.setTreeView(&tree);
        selection.setGateConnector(&gate);
        // Knows just the two loopback names and answers an empty string for any other host. Each
        // lookup is logged in resolved, so a test can tell a cached address from a fresh
        // resolution.
        selection.setResolver([this](const QString& h) {
            resolved << h;
            return h == QLatin1String("localhost") || h == QLatin1String("127.0.0.1") ? QStringLiteral("127.0.0.1")
                                                                                      : QString();
        });
        // A constant tick lets the connect test compare FLastConnect with an exact number.
        selection.setTickCount([] { return 4242u; });
        connectRecorders();
    }

    // Records what the selection reports.
    void connectRecorders() {
        // The selection's messages go through the same print as the client's, so status keeps the
        // order in which both spoke.
        QObject::connect(&selection, &ServerSelection::status,
                         [this](TMessageType t, const QString& s) { print(t, s); });
        QObject::connect(&selection, &ServerSelection::loginButtonsEnabled, [this](bool on) { buttons.push_back(on); });
        QObject::connect(&selection, &ServerSelection::settingsReloadRequested,
                         [this] { events << QStringLiteral("reloadSettings"); });
        QObject::connect(&selection, &ServerSelection::displayOptionsLoaded,
                         [this](const TServerInfo&) { events << QStringLiteral("applyDisplay"); });
        QObject::connect(&selection, &ServerSelection::serverInfoCached,
                         [this](const QString& text) { savedCache << text; });
        QObject::connect(&selection, &ServerSelection::noticePageRequested,
                         [this] { events << QStringLiteral("notice"); });
    }

    // Both lists grow together, so status.last() and types.back() belong to the same message.
    void print(TMessageType type, const QString& text) {
        status << text;
        types.push_back(type);
    }

    // Matches by prefix because a node's text may carry a state suffix, as in "三区-新服". The first
    // match wins and its index is the node id; kNoNode means that no text starts so.
    IServerTreeView::NodeId nodeNamed(const QString& prefix) const {
        for (size_t i = 0; i < tree.nodes.size(); ++i) {
            if (tree.nodes[i].text.startsWith(prefix))
                return static_cast<IServerTreeView::NodeId>(i);
        }
        return IServerTreeView::kNoNode;
    }

    TServerInfo model;
    QString gameType;
    FakeHttp http;
    FakeClock clock;
    DirectoryClient client;
    // Works both ways: set before LoadGameList it picks the default node, and after a connection
    // it holds the id of the chosen server.
    int32_t sid = 0;
    QString cachedText;
    SelectedServer selected;
    DirectoryUrls urls;
    QStringList status;
    std::vector<TMessageType> types;
    // Keeps every value in order, not just the last, so that {false, true} can be told from a lone
    // true. LoadGameList adds a false for a filled tree, which is why tests clear this list before
    // connecting.
    std::vector<bool> buttons;
    QStringList events;
    QStringList savedCache;
    QStringList resolved;
    FakeTree tree;
    FakeGate gate;
    // Not the default section, so the tests see that selection deciphers with the one it was given.
    const oru::config::EnvSettings env{QStringLiteral("Zq4nTw8p"), QStringLiteral("7Gh2LmQ9xR")};
    // Must stay the last member. Members are built in declaration order and destroyed in reverse,
    // so all that the selection was given exists before it and outlives it.
    ServerSelection selection;
};

// The group of the first entry comes first: A is met at index 0, B at 1 and C at 3, which gives
// the order A, B, C. Within a group the list order is kept, so the reversed servers in the tree
// tests come from loading the JSON, not from grouping.
TEST(Grouping, InterleavedGroupsComeOutGroupedInOrderOfFirstServer) {
    TServerList list;
    for (const char* entry : {"A:a1", "B:b1", "A:a2", "C:c1", "B:b2", "A:a3"}) {
        TServerItem* item = list.Add();
        const QStringList parts = QString::fromLatin1(entry).split(u':');
        item->setGroupName(parts[0]);
        item->setDisplayName(parts[1]);
    }
    QStringList out;
    // A header row is read for its group name only, and the item is used just for the other rows.
    for (const ServerRow& row : GroupServerEntries(list))
        out << (row.header ? QStringLiteral("[") + row.group + u']' : row.item->DisplayName());
    EXPECT_EQ(out, (QStringList{"[A]", "a1", "a2", "a3", "[B]", "b1", "b2", "[C]", "c1"}));
}

TEST_F(Selection, TreeShowsGroupsWithStateTextsAndSelectsTheServerOfSid) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    tree.images = 2;
    // Has to be set before LoadGameList, which chooses the default node while it fills the tree.
    sid = 21;
    selection.LoadGameList();
    EXPECT_EQ(tree.lines(), (QStringList{"电信", "  二区-维护", "  一区-畅通", "网通", "  四区", "  三区-新服"}));
    EXPECT_EQ(tree.updates, 0);
    EXPECT_TRUE(tree.expanded);
    EXPECT_EQ(tree.selected, nodeNamed(QStringLiteral("三区")));
    // The group header above the selected server is scrolled to the top, not the server itself, so
    // the player sees which group it is in.
    EXPECT_EQ(tree.top, nodeNamed(QStringLiteral("网通")));
    // With two images in the list, a group node takes image 0 and a server node image 1.
    EXPECT_EQ(tree.nodes[0].image, 0);
    EXPECT_EQ(tree.nodes[1].image, 1);
    EXPECT_EQ(buttons, std::vector<bool>{false});
    // Taking the request also clears it, so one load of the list leads to one connection at most.
    EXPECT_TRUE(selection.takeConnectRequest());
    EXPECT_FALSE(selection.connectRequested());
    EXPECT_TRUE(events.contains(QStringLiteral("notice")));
}

TEST_F(Selection, DefaultNodeRules) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    sid = 0;  // the first server node
    selection.LoadGameList();
    // 四区 has srvid 0 and is node 4, yet node 1 is selected. An sid of 0 therefore means no choice
    // so far and is not looked up as an id.
    EXPECT_EQ(tree.selected, 1);
    EXPECT_EQ(tree.nodes[1].image, -1);  // no image list, no images

    sid = 99;  // no server has it: nothing selected
    selection.LoadGameList();
    EXPECT_EQ(tree.selected, IServerTreeView::kNoNode);

    // A later match replaces an earlier one.
    TServerItem* twin = model.ServerList().Add();
    // The twin is last in the list but belongs to 电信, so it is shown after 一区, which has srvid 11
    // too. Both match sid 11 and the later node is kept.
    twin->setGroupName(QStringLiteral("电信"));
    twin->setDisplayName(QStringLiteral("双胞胎"));
    twin->setSrvid(QStringLiteral("11"));
    sid = 11;
    selection.LoadGameList();
    EXPECT_EQ(tree.selected, nodeNamed(QStringLiteral("双胞胎")));

    // A disabled tree gets no connect request until it is enabled again (once); an empty one not even the buttons
    // switched off.
    tree.enabled = false;
    // The earlier loads left a request pending. It is taken here so that the next check sees only
    // what the load with the disabled tree does.
    selection.takeConnectRequest();
    selection.LoadGameList();
    EXPECT_FALSE(selection.connectRequested());
    tree.enabled = true;
    selection.treeEnabled();
    EXPECT_TRUE(selection.takeConnectRequest());
    selection.treeEnabled();
    EXPECT_FALSE(selection.connectRequested());
    tree.enabled = false;
    // This load again holds a request back because the tree is disabled. The load of the emptied
    // model that follows must leave nothing for treeEnabled to raise.
    selection.LoadGameList();
    model.Clear();
    buttons.clear();
    selection.LoadGameList();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_TRUE(buttons.empty());
    selection.treeEnabled();
    EXPECT_FALSE(selection.connectRequested()) << "an emptied tree has nothing to connect";
}

TEST_F(Selection, ConnectingAServerResolvesOnceRecordsAndOpensTheGate) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    selection.LoadGameList();
    const auto node = nodeNamed(QStringLiteral("三区"));
    // The key is set after the tree was filled and still reaches the gate below, so the nodes
    // refer to the model's own items and not to copies. Changing or clearing the model's list
    // therefore affects what the nodes give.
    model.ServerList().Items(3)->setKey("key3");  // 三区 is the fourth entry (groups in order, servers reversed)
    ASSERT_EQ(tree.nodeData(node)->DisplayName(), QStringLiteral("三区"));
    buttons.clear();
    selection.ConnectServer(node);
    EXPECT_EQ(resolved, QStringList{"localhost"});
    // The list is compared in order. The key is set and the attempt marked before the old link is
    // closed, address and port are changed while it is closed, and expectToken comes before open
    // so that the gate is ready for the token when the link starts.
    EXPECT_EQ(gate.calls, (QStringList{"setServerKey key3", "markConnecting", "close", "setAddress 127.0.0.1",
                                       "setPort 7002", "expectToken", "open"}));
    EXPECT_EQ(status.last(), QStringLiteral("正在连接服务器"));
    EXPECT_EQ(types.back(), TMessageType::mtWaringin);
    EXPECT_EQ(buttons, std::vector<bool>{false});
    EXPECT_EQ(selected.DisplayName, QStringLiteral("三区"));
    EXPECT_EQ(selected.Key, QByteArray("key3"));
    EXPECT_EQ(selected.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(selected.Port, 7002);
    EXPECT_EQ(sid, 21);
    // The record is found by the host name of the list entry, while FIP holds the resolved
    // address. A later connection to the same host can then do without the resolver.
    const TServerConnectInfo* info = selection.connectList().GetServer(QStringLiteral("localhost"));
    ASSERT_NE(info, nullptr);
    EXPECT_EQ(info->FIP, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(info->FPort, 7002);
    EXPECT_TRUE(info->FConnect);
    EXPECT_EQ(info->FLastConnect, 4242u);
    // The resolved address goes to the gate, the record and selected, but the list entry keeps its
    // host name.
    EXPECT_EQ(tree.nodeData(node)->IP(), QStringLiteral("localhost"));
    // The cache answers by address too.
    EXPECT_EQ(selection.connectList().GetServer(QStringLiteral("127.0.0.1")), info);
}

// A group node has no server behind it, so the player is asked to choose one and the login buttons
// go off. With kNoNode nothing at all is reported: the size of buttons stays 1.
TEST_F(Selection, GroupNodeAsksForAServerAndLeavesTheGateAlone) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    selection.LoadGameList();
    buttons.clear();
    selection.ConnectServer(nodeNamed(QStringLiteral("电信")));
    EXPECT_EQ(status.last(), QStringLiteral("请选择服务器..."));
    EXPECT_EQ(types.back(), TMessageType::mtWaringin);
    EXPECT_EQ(buttons, std::vector<bool>{false});
    EXPECT_TRUE(gate.calls.isEmpty());
    selection.ConnectServer(IServerTreeView::kNoNode);
    EXPECT_EQ(buttons.size(), 1u);
}

TEST_F(Selection, SameHostOnTwoPortsSharesOneRecordButEachPortIsItsOwnServer) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    selection.LoadGameList();
    const auto first = nodeNamed(QStringLiteral("一区"));   // 127.0.0.1:7000
    const auto second = nodeNamed(QStringLiteral("二区"));  // 127.0.0.1:7001
    int idChanges = 0;
    QObject::connect(&selection, &ServerSelection::selectedServerIdChanged, [&] { ++idChanges; });
    selection.ConnectServer(first);
    // The test plays the gate's part here. These two flags are what the selection looks at to tell
    // a standing link from an attempt still under way.
    gate.connected = true;  // the gate link came up
    gate.tryConnecting = false;
    gate.calls.clear();
    buttons.clear();

    selection.ConnectServer(first);
    EXPECT_TRUE(gate.calls.isEmpty());
    // Picking the linked server again switches the buttons off first, as for any pick, then on
    // again because the link can be used at once. The gate gets no call.
    EXPECT_EQ(buttons, (std::vector<bool>{false, true}));

    // The second entry finds the first one's record (port 7000) but is another server: the link and the selection
    // move to it, so the game would not start on the server the player did not pick.
    selection.ConnectServer(second);
    EXPECT_EQ(selection.connectList().Count(), 1);
    // The record is kept per host, so its port stays that of the first connection, 7000, although
    // the link now goes to 7001. The port for the gate must come from the list entry and not from
    // this record.
    EXPECT_EQ(selection.connectList().GetServer(QStringLiteral("127.0.0.1"))->FPort, 7000);
    EXPECT_TRUE(gate.calls.contains(QStringLiteral("setPort 7001")));
    EXPECT_EQ(resolved, QStringList{"127.0.0.1"});  // a dotted address is still passed through the resolver
    EXPECT_EQ(sid, 12);

    // While an attempt is under way the socket is closed before anything else.
    gate.calls.clear();
    gate.connected = false;
    gate.tryConnecting = true;
    selection.ConnectServer(second);
    EXPECT_EQ(gate.calls.first(), QStringLiteral("close"));
    EXPECT_TRUE(gate.calls.contains(QStringLiteral("setPort 7001")));
    EXPECT_EQ(sid, 12);
    // The id goes from 0 to 11 with the first server and from 11 to 12 with the second, which
    // makes two changes. The repeated picks of each server add none.
    EXPECT_EQ(idChanges, 2) << "picking the server that is already chosen changes nothing to store";
}

TEST_F(Selection, FailedResolutionIsRetriedAndABadIdLeavesSid) {
    TServerItem* item = model.ServerList().Add();
    item->setGroupName(QStringLiteral("g"));
    item->setDisplayName(QStringLiteral("unresolvable"));
    item->setHost(QStringLiteral("nowhere"));
    item->setPort(7000);
    // "x1" is not a number, so connecting cannot turn it into an id and sid keeps its 5.
    item->setSrvid(QStringLiteral("x1"));
    sid = 5;
    selection.LoadGameList();
    // Node 0 is the header "g", so node 1 is the only server.
    selection.ConnectServer(1);
    selection.ConnectServer(1);
    // An empty answer is not reused: the second attempt asks the resolver again, so a host that
    // failed once can still be reached later.
    EXPECT_EQ(resolved, (QStringList{"nowhere", "nowhere"}));
    // The trailing blank is the separator before an empty address. The gate is still given the
    // address when resolution fails.
    EXPECT_TRUE(gate.calls.contains(QStringLiteral("setAddress ")));
    EXPECT_EQ(sid, 5);
}

TEST_F(Selection, MouseDownConnectsTheNodeUnderThePointer) {
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    selection.LoadGameList();
    // Rows of the fake tree are 16 pixels high, so y = 16 * 1 + 3 = 19 falls into row 1.
    selection.TreeMouseDown(QPoint(5, 16 * 1 + 3));  // row 1: 二区
    EXPECT_EQ(selected.DisplayName, QStringLiteral("二区"));
    gate.calls.clear();
    // y = 800 would be row 50, far below the six nodes. A click on empty space finds no node and
    // leaves the gate alone.
    selection.TreeMouseDown(QPoint(5, 16 * 50));
    EXPECT_TRUE(gate.calls.isEmpty());
}

TEST_F(Selection, ComboboxIsFilledAndItsChoiceConnectsWithoutTheCache) {
    FakeCombobox combo;
    selection.setServerCombobox(&combo);
    ASSERT_TRUE(model.LoadServerListFromJSONString(kServerList));
    selection.LoadGameList();
    // The combobox holds the four servers without the two group headers, so its indexes differ
    // from the tree's: 二区 is item 0 here but node 1 there.
    ASSERT_EQ(combo.items.size(), 4u);
    EXPECT_EQ(combo.items[0].first, QStringLiteral("二区-维护"));
    EXPECT_EQ(combo.items[3].second->DisplayName(), QStringLiteral("三区"));

    // While this flag is set a choice in the combobox is ignored completely: no button change, no
    // message and no gate call.
    selection.setAtCheckVer(true);
    combo.selected = 0;
    buttons.clear();
    selection.ServerComboboxChange();
    EXPECT_TRUE(buttons.empty());
    EXPECT_TRUE(gate.calls.isEmpty());

    selection.setAtCheckVer(false);
    // Differs from ConnectServer, which passes even a dotted address through the resolver.
    selection.ServerComboboxChange();  // 127.0.0.1 is an address: no resolution
    EXPECT_TRUE(resolved.isEmpty());
    EXPECT_TRUE(gate.calls.contains(QStringLiteral("setPort 7001")));
    EXPECT_EQ(sid, 12);
    combo.selected = 3;
    selection.ServerComboboxChange();
    selection.ServerComboboxChange();
    // The same choice made twice resolves twice, and the connect list stays empty. This path
    // neither reads nor writes the records that ConnectServer keeps.
    EXPECT_EQ(resolved, (QStringList{"localhost", "localhost"}));
    EXPECT_EQ(selection.connectList().Count(), 0);

    combo.selected = -1;
    selection.ServerComboboxChange();
    EXPECT_EQ(status.last(), QStringLiteral("请选择服务器..."));
}

TEST_F(Selection, LocalTestModeMakesNoRequestAndAddsTheCachedServers) {
    urls.ServerListURL = QStringLiteral("local");
    cachedText = kServerList;
    // True because the cached text supplied servers. The built-in local entries alone do not
    // count, as the next test shows.
    EXPECT_TRUE(selection.CheckServerInfo(urls));
    EXPECT_TRUE(http.urls.isEmpty());
    EXPECT_TRUE(client.requestLog().isEmpty());
    EXPECT_EQ(model.ResFolder(), QStringLiteral("OruResource\\"));
    ASSERT_GE(tree.nodeCount(), 5);
    EXPECT_EQ(tree.lines().mid(0, 4), (QStringList{"本地测试", "  本地测试(127.0.0.1:7000)",
                                                   "  本地测试(192.168.0.1:7000)", "  本地测试(192.168.1.1:7000)"}));
    // The local group takes nodes 0 to 3, a header and three servers, so the cached list begins at
    // node 4.
    EXPECT_EQ(tree.lines()[4], QStringLiteral("电信"));
    EXPECT_EQ(status.last(), QStringLiteral("更新登陆器列表完成..."));
    EXPECT_EQ(events.count(QStringLiteral("reloadSettings")), 2);

    // Only the 127.0.0.1 entry is ever selected.
    selection.setResolver([](const QString& h) { return ResolveHostAddress(h); });
    selection.ConnectServer(1);
    EXPECT_EQ(selected.Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(selected.Port, 7000);
}

TEST_F(Selection, EmptyDirectoryUrlIsLocalModeButCapitalLocalIsAUrl) {
    urls.ServerListURL = QString();
    EXPECT_FALSE(selection.CheckServerInfo(urls));  // no cache: nothing usable
    EXPECT_TRUE(http.urls.isEmpty());
    // A header and three local servers are shown even though the check returned false, so the
    // result cannot be read as whether the tree has nodes.
    EXPECT_EQ(tree.nodeCount(), 4);

    // The comparison with "local" is case-sensitive. "Local" is taken as an address and gets the
    // time and sign appended like any gateway URL.
    urls.ServerListURL = QStringLiteral("Local");
    selection.CheckServerInfo(urls);
    EXPECT_TRUE(http.urls.first().startsWith(QStringLiteral("Local?time=")));
}

TEST_F(Selection, AllSourcesFailingFallsBackToTheCache) {
    urls = {QStringLiteral("http://127.0.0.1:1/gw"), QStringLiteral("http://127.0.0.1:1/b1"),
            QStringLiteral("http://127.0.0.1:1/b2")};
    // One route covers all three sources, since their URLs share this beginning.
    http.route(QStringLiteral("http://127.0.0.1:1/"), {FakeHttp::fail(500)});
    cachedText = kServerList;
    EXPECT_TRUE(selection.CheckServerInfo(urls));
    // The gateway is tried four times, entries 0 to 3, then each backup once. The backups are
    // requested by their plain URLs, without time or sign, which is why entries 4 and 5 can be
    // compared exactly.
    EXPECT_EQ(http.urls.size(), 6);
    EXPECT_EQ(http.urls[4], urls.ServerListURL2);
    EXPECT_EQ(http.urls[5], urls.ServerListURL3);
    // The last message reports success even after both errors, because the cached list was loaded
    // in the end.
    EXPECT_EQ(status, (QStringList{"获取主服务器列表信息失败,正在尝试获取1号备用列表",
                                   "获取1号备用服务器列表信息失败,正在尝试获取2号备用列表", "无法获取服务器列表...",
                                   "获取登陆器列表失败...", "更新登陆器列表完成..."}));
    EXPECT_EQ(tree.nodeCount(), 6);

    // With neither a directory nor a cache the result is false.
    cachedText.clear();
    // The first check filled the model, so it is emptied along with the cache. Otherwise the old
    // servers would still be there for the second check.
    model.Clear();
    EXPECT_FALSE(selection.CheckServerInfo(urls));
}

// The application ends while a gateway request is pending: no backup is asked for, no fallback is shown, and no
// cache is loaded.
TEST_F(Selection, CancelledGatewayEndsTheCheckSilently) {
    urls = {QStringLiteral("http://127.0.0.1:1/gw"), QStringLiteral("http://127.0.0.1:1/b1"),
            QStringLiteral("http://127.0.0.1:1/b2")};
    cachedText = kServerList;
    http.route(urls.ServerListURL, {FakeHttp::fail(0)});
    // Cancels from inside the first request, so the failure that follows must be taken as the end
    // of the check and not as a reason to retry or go on to a backup.
    http.onRequest = [this](const QString&) { client.cancel(); };
    EXPECT_FALSE(selection.CheckServerInfo(urls));
    // Passes only if there is exactly one request, whatever time and sign it carries. With an
    // empty log, value(0) gives an empty string and the lists still differ.
    EXPECT_EQ(http.urls, QStringList{http.urls.value(0)});
    EXPECT_TRUE(http.urls.value(0).startsWith(urls.ServerListURL));
    EXPECT_EQ(status, QStringList());
    EXPECT_EQ(tree.nodeCount(), 0);
}

TEST_F(Selection, FirstBackupAnsweringStopsThereAndReportsTheModList) {
    urls = {QStringLiteral("http://127.0.0.1:1/gw"), QStringLiteral("http://127.0.0.1:1/b1"),
            QStringLiteral("http://127.0.0.1:1/b2")};
    http.route(urls.ServerListURL, {FakeHttp::fail(500)});
    http.route(urls.ServerListURL2, {FakeHttp::ok("not a mod list")});
    // An answer from the first backup ends the search even when its text is unusable: the second
    // backup is not asked. No cache is set, so the result is false.
    EXPECT_FALSE(selection.CheckServerInfo(urls));
    EXPECT_FALSE(http.urls.contains(urls.ServerListURL3));
    EXPECT_EQ(status.last(), QStringLiteral("获取登陆器列表失败..."));
    EXPECT_EQ(types.back(), TMessageType::mtError);
}

TEST_F(Selection, ServerListTextsProtectedOrNotLoadAndBecomeTheCache) {
    QString gt;
    // The flag has to be in the model before a list is loaded. It stays on for the whole test, so
    // the unmarked text further down is loaded under it too.
    ASSERT_TRUE(model.LoadModInfoFromJSONString(QStringLiteral(R"({"customData": {"isEncrypt": 1}})"), gt));
    const QString protectedText = oru::common::EncodeProtectedText(kServerList, oru::common::toAnsi(env.envMarker),
                                                                   oru::common::toAnsi(env.envKey));
    // Guards the test itself: if encoding changed nothing, the load below would not show that
    // anything was deciphered.
    ASSERT_NE(protectedText, kServerList);
    EXPECT_TRUE(selection.LoadServerInfoString(protectedText));
    // The cache receives the deciphered text, both in cachedText and in the signal, so it can
    // later be loaded without the marker.
    EXPECT_EQ(cachedText, kServerList);
    EXPECT_EQ(savedCache, QStringList{kServerList});
    // Takes the first applyDisplay and the event right after it: the display options must be
    // announced before the settings are reloaded.
    EXPECT_EQ(events.mid(events.indexOf(QStringLiteral("applyDisplay"))).mid(0, 2),
              (QStringList{"applyDisplay", "reloadSettings"}));
    EXPECT_EQ(tree.nodeCount(), 6);

    // Without the marker the text is used as it is.
    model.ServerList().Clear();
    EXPECT_TRUE(selection.LoadServerInfoString(kServerList));
    EXPECT_EQ(model.ServerList().Count(), 4);

    // A text that does not load leaves the cache and loads it instead.
    model.ServerList().Clear();
    savedCache.clear();
    EXPECT_FALSE(selection.LoadServerInfoString(QStringLiteral("{oops")));
    EXPECT_TRUE(savedCache.isEmpty());
    EXPECT_EQ(cachedText, kServerList);
    // The four servers come from the cached text, yet the call returned false. The result tells
    // whether the given text loaded, not whether there are servers.
    EXPECT_EQ(model.ServerList().Count(), 4);
}

TEST(HostAddress, IsIPv4AddressFindsAnAddressAnywhere) {
    const std::pair<const char*, bool> cases[] = {{"127.0.0.1", true},           {"255.255.255.255", true},
                                                  {"s1-10.0.0.1.example", true}, {"1.2.3", false},
                                                  {"game.example", false},       {"", false},
                                                  {"999.1.1.1", true},  // "99.1.1.1" inside
                                                  {"256.256.256.256", false}};
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(IsIPv4Address(QString::fromLatin1(text)), expected) << text;
}

TEST(HostAddress, IsIPv4AddressAgreesWithTheDottedQuadPattern) {
    // The pattern the test stands for, searched anywhere in the text.
    const QRegularExpression pattern(QStringLiteral(
        R"(((?:(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))\.){3}(?:25[0-5]|2[0-4]\d|((1\d{2})|([1-9]?\d)))))"));
    // The fixed seed makes a failure repeatable with the same library. The distribution is not the
    // same in every standard library, so the bounds at the end are wide.
    std::mt19937 random(20261214);
    // Four number-like parts with mostly dots between them, so that many are addresses and many nearly are.
    const QStringList ends = {"", "", "1", "x", "9.", ".", "٣"};
    // The values lie on both sides of the limits 199, 249 and 255. "٣" is a digit in Unicode, but
    // \d in the pattern matches ASCII digits only by default, so a check that accepts any Unicode
    // digit is caught.
    const QStringList parts = {"0", "1", "09", "25", "199", "249", "255", "256", "300", "٣", ""};
    // Four of the six choices are a single dot, so about 30 percent of the texts (8 of 27) get all
    // three dots right.
    const QStringList dots = {".", ".", ".", ".", "", ".."};
    const auto pick = [&](const QStringList& from) {
        return from[std::uniform_int_distribution<int>(0, int(from.size()) - 1)(random)];
    };
    int found = 0;
    for (int i = 0; i < 20000; ++i) {
        QString text = pick(ends) + pick(parts);
        for (int n = 0; n < 3; ++n)
            text += pick(dots) + pick(parts);
        text += pick(ends);
        const bool expected = pattern.match(text).hasMatch();
        ASSERT_EQ(IsIPv4Address(text), expected) << text.toStdString();
        // Counts the texts that hold an address, as true adds 1. Without enough of both kinds, a
        // check that gave one constant answer would hardly be tested.
        found += expected;
    }
    EXPECT_GT(found, 1000) << "the texts hold addresses often enough to tell";
    EXPECT_LT(found, 18000);
}

TEST(HostAddress, ResolvesLoopbackNamesOnly) {
    EXPECT_EQ(ResolveHostAddress(QStringLiteral("127.0.0.1")), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(ResolveHostAddress(QStringLiteral("localhost")), QStringLiteral("127.0.0.1"));
    // An empty host gives an empty result, the same value the selection gets for a failed
    // resolution.
    EXPECT_EQ(ResolveHostAddress(QString()), QString());
}

}  // namespace
}  // namespace oru::directory
