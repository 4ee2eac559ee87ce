// Server selection: start-up directory fetch, the server tree, and connecting the picked server's login gate.
#include "directory/server_selection.h"

#include <utility>

#include "common/ansi.h"
#include "common/protected_text.h"
#include "common/system_text.h"
#include "directory/directory_client.h"
#include "directory/gate_connector.h"
#include "directory/host_address.h"
#include "directory/server_combobox.h"
#include "directory/server_grouping.h"
#include "directory/server_info.h"

namespace oru::directory {

// Gets the directory at start-up, shows its servers in the tree and the combobox, and points the
// login gate at the picked one. CheckServerInfo tries the gateway, then two backup lists, then the
// cached text; LoadServerInfoString puts a server list into the model and LoadGameList rebuilds
// both views from it. A tree pick arrives through ConnectServer and a combobox pick through
// ServerComboboxChange, and both hand over to recordAndConnect. The host resolver and the tick
// source are stored as callables that the connecting code goes through.
ServerSelection::ServerSelection(TServerInfo& model,
                                 DirectoryClient& client,
                                 int32_t& sid,
                                 QString& cachedServerInfoText,
                                 SelectedServer& selected,
                                 config::EnvSettings env,
                                 QObject* parent)
    : QObject(parent),
      m_model(model),
      m_client(client),
      m_sid(sid),
      m_cachedText(cachedServerInfoText),
      m_selected(selected),
      m_env(std::move(env)),
      m_resolve([](const QString& h) { return ResolveHostAddress(h); }),
      m_ticks([] { return oru::common::TickCount(); }) {}

// Adds three fixed entries on port 7000 in one group. They get no state, so their text has no
// suffix, and no server id, so they cannot match a non-zero m_sid.
void ServerSelection::appendLocalTestServers() {
    static const char* const kHosts[] = {"127.0.0.1", "192.168.0.1", "192.168.1.1"};
    for (const char* host : kHosts) {
        TServerItem* item = m_model.ServerList().Add();
        item->setGroupName(QStringLiteral("本地测试"));
        item->setDisplayName(QStringLiteral("本地测试(%1:7000)").arg(QLatin1String(host)));
        item->setHost(QLatin1String(host));
        item->setPort(7000);
        item->setImageIndex(1);
    }
}

bool ServerSelection::CheckServerInfo(const DirectoryUrls& urls) {
    // Refuses a second run while one is under way or the client is busy; false then means that
    // nothing was started.
    if (m_checking || m_client.isBusy())
        return false;
    m_checking = true;
    bool fetched = false;
    bool result = false;
    // An empty URL or the word "local" skips the network and lists the local test servers.
    if (urls.ServerListURL.isEmpty() || urls.ServerListURL == QLatin1String("local")) {
        m_model.setResFolder(QStringLiteral("OruResource\\"));
        appendLocalTestServers();
        emit settingsReloadRequested();
        LoadGameList();
    } else {
        fetched = m_client.RequestModListGateway(urls.ServerListURL);
        // A cancelled client also reports no fetch, so each fallback checks for cancellation
        // before it says anything or asks the next source.
        if (!fetched && !m_client.isCancelled()) {
            emit status(TMessageType::mtNormal, QStringLiteral("获取主服务器列表信息失败,正在尝试获取1号备用列表"));
            fetched = m_client.FetchBackupModList(urls.ServerListURL2);
        }
        if (!fetched && !m_client.isCancelled()) {
            emit status(TMessageType::mtNormal,
                        QStringLiteral("获取1号备用服务器列表信息失败,正在尝试获取2号备用列表"));
            fetched = m_client.FetchBackupModList(urls.ServerListURL3);
            if (!fetched && !m_client.isCancelled())
                emit status(TMessageType::mtNormal, QStringLiteral("无法获取服务器列表..."));
        }
        // The application is ending: no backup, no cache, nothing more said.
        if (m_client.isCancelled()) {
            // The flag has to be dropped on this early exit too, or every later call would be
            // refused.
            m_checking = false;
            return false;
        }
        result = CheckServerListUrl();
    }
    // Local mode arrives here as well, because fetched stays false. The result of the cached text
    // then replaces the earlier one, and its servers are appended after the local test entries.
    if (!fetched) {
        result = LoadServerInfoString(m_cachedText);
        if (result)
            emit status(TMessageType::mtNormal, QStringLiteral("更新登陆器列表完成..."));
    }
    m_checking = false;
    return result;
}

// Judges a fetch by its outcome in the model: without a server list URL in the mod list there is
// nothing to load servers from.
bool ServerSelection::CheckServerListUrl() {
    if (m_model.Modinfo().ServerLstUrl().isEmpty()) {
        emit status(TMessageType::mtError, QStringLiteral("获取登陆器列表失败..."));
        return false;
    }
    emit status(TMessageType::mtNormal, QStringLiteral("更新登陆器列表完成..."));
    return true;
}

bool ServerSelection::LoadServerInfoString(const QString& text) {
    QString source = text;
    // The flag comes from the mod list, so that document must be read before a server list text is
    // passed in.
    if (m_model.Modinfo().isEncrypt()) {
        source = oru::common::DecodeProtectedText(source, oru::common::toAnsi(m_env.envMarker),
                                                  oru::common::toAnsi(m_env.envKey));
    }
    const bool result = m_model.LoadServerListFromJSONString(source);
    // Sent on failure too, so listeners must not take it as a sign that the new text was accepted.
    emit displayOptionsLoaded(m_model);
    emit settingsReloadRequested();
    if (result) {
        m_cachedText = source;
        emit serverInfoCached(m_cachedText);
    } else {
        // Falls back to the last accepted text so that the views still have servers to show. The
        // method still returns false, because the result belongs to the text passed in.
        m_model.LoadServerListFromJSONString(m_cachedText);
    }
    LoadGameList();
    return result;
}

void ServerSelection::LoadGameList() {
    emit noticePageRequested();

    // The rows, and through them both views, hold pointers to the model's entries. After entries
    // are removed from the model, run this again before the views are used.
    const std::vector<ServerRow> rows = GroupServerEntries(m_model.ServerList());
    if (IServerCombobox* combo = m_combo) {
        combo->clearItems();
        for (const ServerRow& row : rows) {
            if (!row.header)
                combo->addItem(row.item->DisplayName() + row.item->StateText(), row.item);
        }
    }
    if (!m_tree)
        return;

    m_tree->beginUpdate();
    m_tree->clearNodes();
    // Bounds the image indexes below. Entries from the server list carry index 1, so a tree with a
    // single image sets it on groups (index 0) and leaves the servers without one.
    const int images = m_tree->imageCount();
    IServerTreeView::NodeId group = IServerTreeView::kNoNode;
    IServerTreeView::NodeId defaultNode = IServerTreeView::kNoNode;
    IServerTreeView::NodeId defaultGroup = IServerTreeView::kNoNode;
    for (const ServerRow& row : rows) {
        if (row.header) {
            group = m_tree->addGroupNode(row.group);
            if (images > 0)
                m_tree->setNodeImage(group, 0);
            continue;
        }
        TServerItem* item = row.item;
        const IServerTreeView::NodeId node =
            m_tree->addServerNode(group, item->DisplayName() + item->StateText(), item, item->Active());
        if (images > 0 && item->ImageIndex() >= 0 && item->ImageIndex() < images)
            m_tree->setNodeImage(node, item->ImageIndex());
        bool isDefault = false;
        // With a remembered id, the entry whose Srvid equals it becomes the default, and the last
        // one wins if several match. An id of 0 means none is remembered, so the first server row
        // is taken.
        if (m_sid != 0) {
            bool ok = false;
            const int id = item->Srvid().toInt(&ok, 10);
            isDefault = ok && id == m_sid;
        } else {
            isDefault = defaultNode == IServerTreeView::kNoNode;
        }
        if (isDefault) {
            defaultNode = node;
            defaultGroup = group;
        }
    }
    m_tree->expandAll();
    m_tree->endUpdate();

    // Cleared on every rebuild, so a deferred connect from an earlier list does not carry over to
    // an empty one.
    m_connectDeferred = false;
    if (m_tree->nodeCount() > 0) {
        emit loginButtonsEnabled(false);
        // A remembered id that is no longer listed leaves no default, and then nothing is
        // selected.
        if (defaultNode != IServerTreeView::kNoNode) {
            m_tree->makeTopNode(defaultGroup);
            m_tree->selectNode(defaultNode);
        }
        // No connection is opened here. An enabled tree marks the connect as requested, a disabled
        // one as deferred.
        if (m_tree->isTreeEnabled())
            m_connectRequested = true;
        else
            m_connectDeferred = true;
    }
}

void ServerSelection::TreeMouseDown(const QPoint& position) {
    if (!m_tree)
        return;
    const IServerTreeView::NodeId node = m_tree->nodeAt(position);
    if (node != IServerTreeView::kNoNode)
        ConnectServer(node);
}

void ServerSelection::ConnectServer(IServerTreeView::NodeId Node) {
    if (Node == IServerTreeView::kNoNode || !m_tree)
        return;
    // Login stays disabled from here on unless the gate already holds an open link to this very
    // server.
    emit loginButtonsEnabled(false);
    TServerItem* item = m_tree->nodeData(Node);
    if (!item || item->Host().isEmpty() || item->Port() <= 0) {
        emit status(TMessageType::mtWaringin, QStringLiteral("请选择服务器..."));
        return;
    }
    // Drops an attempt still in progress, so that an earlier pick cannot complete after this one.
    if (m_gate && m_gate->isTryConnecting())
        m_gate->close();

    // Looks the host up among the earlier records, so a host picked before is not resolved again.
    TServerConnectInfo* info = m_connectList.GetServer(item->Host());
    if (!info) {
        info = m_connectList.AddDomain(item->Host());
        info->FPort = item->Port();
    }
    // An empty address means not resolved yet, or resolved to nothing; in both cases the next pick
    // asks again.
    if (info->FIP.isEmpty()) {
        info->FIP = m_resolve(item->Host());
        info->FConnect = true;
        info->FLastConnect = m_ticks();
        item->setIP(item->Host());
    }
    // The record is shared by every port of a host, so the open link only serves this entry when its own port matches.
    if (m_gate && m_gate->isConnected() && !m_gate->address().isEmpty() && m_gate->address() == info->FIP &&
        m_gate->port() == item->Port()) {
        // Returning here keeps the open link and leaves m_selected untouched, since
        // recordAndConnect is skipped.
        emit loginButtonsEnabled(true);
        return;
    }
    recordAndConnect(item, info->FIP);
}

void ServerSelection::ServerComboboxChange() {
    // Selection changes are ignored while this flag is set, before any button or connection is
    // touched.
    if (m_atCheckVer)
        return;
    emit loginButtonsEnabled(false);
    IServerCombobox* combo = m_combo;
    TServerItem* item = combo ? combo->selectedItem() : nullptr;
    if (!item || item->Host().isEmpty() || item->Port() <= 0) {
        emit status(TMessageType::mtWaringin, QStringLiteral("请选择服务器..."));
        return;
    }
    if (m_gate && m_gate->isTryConnecting())
        m_gate->close();
    // Unlike ConnectServer, this path does not use m_connectList: a dotted IPv4 host is taken as
    // it is, and a name is resolved on each change.
    const QString address = IsIPv4Address(item->Host()) ? item->Host() : m_resolve(item->Host());
    recordAndConnect(item, address);
}

void ServerSelection::recordAndConnect(TServerItem* item, const QString& address) {
    item->setActive(true);
    // The choice is recorded before the gate is opened, and also when there is no gate, so the
    // game start can read it either way.
    m_selected.DisplayName = item->DisplayName();
    m_selected.Key = item->Key();
    m_selected.Address = address;
    m_selected.Port = item->Port();
    if (m_gate) {
        // The order matters: the old link is closed before the address and port change, and the
        // key, target and token expectation are all in place before open() below.
        m_gate->setServerKey(item->Key());
        m_gate->markConnecting();
        m_gate->close();
        m_gate->setAddress(address);
        m_gate->setPort(item->Port());
        m_gate->expectToken();
    }
    emit status(TMessageType::mtWaringin, QStringLiteral("正在连接服务器"));
    if (m_gate)
        m_gate->open();
    bool ok = false;
    const int id = item->Srvid().toInt(&ok, 10);
    // Remembers the pick, which makes it the default node in the next LoadGameList. An entry
    // without a numeric id, such as a local test server, leaves the remembered one alone, and an
    // unchanged id sends no signal.
    if (ok && id != m_sid) {
        m_sid = id;
        emit selectedServerIdChanged();
    }
}

}  // namespace oru::directory
