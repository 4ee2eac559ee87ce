// Server selection: fetching the directory documents at start-up, filling the server tree, and connecting the
// login gate of the server the player picks. Owned by the controller, which hands it every collaborator.
#pragma once

#include <QPoint>
#include <QString>
#include <cstdint>
#include <functional>

#include "common/message_type.h"
#include "config/site_settings.h"
#include "directory/selected_server.h"
#include "directory/server_connect_list.h"
#include "directory/server_tree_view.h"

namespace oru::directory {

class DirectoryClient;
class IGateConnector;
class IServerCombobox;
class TServerInfo;
class TServerItem;

// The three directory URLs of the configuration record.
struct DirectoryUrls {
    QString ServerListURL;   // the gateway of the main directory, "local" (or empty) for local test mode
    QString ServerListURL2;  // first backup mod list
    QString ServerListURL3;  // second backup mod list
};

// What the controller provides; every callback may be empty and is then skipped.
struct ServerSelectionHost {
    PrintFunction print;
    std::function<void(bool)> enableLoginButtons;  // EnableLoginButtons
    std::function<bool()> atCheckVer;              // FAtCheckVer
    std::function<DirectoryUrls()> loadDirectoryUrls;  // reads the configuration record again
    std::function<void()> reloadSettings;              // LoadSettings
    // Copies the model's game display options into the local display settings.
    std::function<void(const TServerInfo&)> applyDisplayOptions;
    // Writes the cached server information text (already updated) to the cache file.
    std::function<void(const QString&)> saveServerInfoCache;
    // The embedded browser, when the skin has one: silent, refusing new windows, navigated to its page.
    std::function<void()> openNoticePage;
    // The skin's server combobox, when it has one (used unless one was set with setServerCombobox).
    std::function<IServerCombobox*()> serverCombobox;
};

class ServerSelection {
public:
    // `sid`, `cachedServerInfoText` and `selected` are the controller's values; all references must outlive this.
    // `env` deciphers a protected server list.
    ServerSelection(TServerInfo& model,
                    DirectoryClient& client,
                    ServerSelectionHost host,
                    int32_t& sid,
                    QString& cachedServerInfoText,
                    SelectedServer& selected,
                    config::EnvSettings env);

    // Collaborators bound later (the skin's controls, the gate link); nullptr unbinds.
    void setTreeView(IServerTreeView* tree) { m_tree = tree; }
    void setServerCombobox(IServerCombobox* combo) { m_combo = combo; }
    void setGateConnector(IGateConnector* gate) { m_gate = gate; }
    // Defaults: ResolveHostAddress and the process tick count.
    void setResolver(std::function<QString(const QString&)> resolver) { m_resolve = std::move(resolver); }
    void setTickCount(std::function<uint32_t()> ticks) { m_ticks = std::move(ticks); }

    // Start-up: main directory, then both backups, or local test mode; falls back to the cached text.
    bool CheckServerInfo();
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

    TServerConnectList& connectList() { return m_connectList; }
    bool isChecking() const { return m_checking; }

private:
    void print(TMessageType type, const QString& text) const;
    void enableLoginButtons(bool enabled) const;
    void recordAndConnect(TServerItem* item, const QString& address);
    IServerCombobox* combobox() const;
    void appendLocalTestServers();

    TServerInfo& m_model;
    DirectoryClient& m_client;
    ServerSelectionHost m_host;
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
    bool m_checking = false;
};

}  // namespace oru::directory
