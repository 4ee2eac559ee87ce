// Server selection: fetching the directory documents at start-up, filling the server tree, and connecting the
// login gate of the server the player picks. It reports through signals, which its owner connects once.
#pragma once

#include <QObject>
#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>
#include <utility>

#include "common/message_type.h"
#include "config/site_settings.h"
#include "directory/selected_server.h"
#include "directory/server_connect_list.h"
#include "directory/server_info.h"
#include "directory/server_tree_view.h"

namespace oru::directory {

class DirectoryClient;
class IGateConnector;
class IServerCombobox;
class TServerItem;

// The three directory URLs of the configuration record.
struct DirectoryUrls {
    QString ServerListURL;   // the gateway of the main directory, "local" (or empty) for local test mode
    QString ServerListURL2;  // first backup mod list
    QString ServerListURL3;  // second backup mod list
};

class ServerSelection : public QObject {
    Q_OBJECT

public:
    // `sid`, `cachedServerInfoText` and `selected` are the controller's values; all references must outlive this.
    // `env` deciphers a protected server list.
    ServerSelection(TServerInfo& model,
                    DirectoryClient& client,
                    int32_t& sid,
                    QString& cachedServerInfoText,
                    SelectedServer& selected,
                    config::EnvSettings env,
                    QObject* parent = nullptr);

    // Collaborators bound later (the skin's controls, the gate link); nullptr unbinds.
    void setTreeView(IServerTreeView* tree) { m_tree = tree; }
    void setServerCombobox(IServerCombobox* combo) { m_combo = combo; }
    void setGateConnector(IGateConnector* gate) { m_gate = gate; }
    // FAtCheckVer: while true the server list ignores changes.
    void setAtCheckVer(bool checking) { m_atCheckVer = checking; }
    // Defaults: ResolveHostAddress and the process tick count.
    void setResolver(std::function<QString(const QString&)> resolver) { m_resolve = std::move(resolver); }
    void setTickCount(std::function<uint32_t()> ticks) { m_ticks = std::move(ticks); }

    // Start-up: main directory, then both backups, or local test mode; falls back to the cached text. `urls` are the
    // record's, read again from the launcher file.
    bool CheckServerInfo(const DirectoryUrls& urls);
    bool CheckServerListUrl();
    // Applies a server list text (deciphered when the mod list says it is protected), caches it, refreshes the tree.
    bool LoadServerInfoString(const QString& text);
    void LoadGameList();
    void TreeMouseDown(const QPoint& position);
    void ConnectServer(IServerTreeView::NodeId Node);
    void ServerComboboxChange();

    // Set by LoadGameList when the tree is enabled; the splash window's timer takes it and connects the selected
    // node.
    bool connectRequested() const { return m_connectRequested; }
    bool takeConnectRequest() { return std::exchange(m_connectRequested, false); }
    // The tree is enabled again (the client installer had disabled it): a fill that came meanwhile asks for its
    // connection now, as it would have with the tree enabled.
    void treeEnabled() {
        if (std::exchange(m_connectDeferred, false))
            m_connectRequested = true;
    }

    TServerConnectList& connectList() { return m_connectList; }
    bool isChecking() const { return m_checking; }

signals:
    void status(oru::TMessageType type, const QString& text);
    void loginButtonsEnabled(bool enabled);  // EnableLoginButtons
    void settingsReloadRequested();          // LoadSettings, before the stored server id is used
    // The model's game display options are the new defaults of the local display settings.
    void displayOptionsLoaded(const oru::directory::TServerInfo& model);
    // The cached server information text (already updated) belongs in the cache file.
    void serverInfoCached(const QString& text);
    // The embedded browser, when the skin has one: silent, refusing new windows, navigated to its page.
    void noticePageRequested();
    // The player picked a server with another id: the stored server id changed.
    void selectedServerIdChanged();

private:
    void recordAndConnect(TServerItem* item, const QString& address);
    void appendLocalTestServers();

    TServerInfo& m_model;
    DirectoryClient& m_client;
    int32_t& m_sid;
    QString& m_cachedText;
    SelectedServer& m_selected;
    config::EnvSettings m_env;
    IServerTreeView* m_tree = nullptr;
    IServerCombobox* m_combo = nullptr;
    IGateConnector* m_gate = nullptr;
    std::function<QString(const QString&)> m_resolve;
    std::function<uint32_t()> m_ticks;
    TServerConnectList m_connectList;
    bool m_connectRequested = false;
    bool m_connectDeferred = false;  // filled while the tree was disabled
    bool m_checking = false;
    bool m_atCheckVer = false;
};

}  // namespace oru::directory
