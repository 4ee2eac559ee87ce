// The controller's server directory: the model, the directory requests and server selection, wired to the
// controller's settings, status line, login buttons and gate link.
#pragma once

#include <QString>
#include <functional>
#include <memory>

#include "common/message_type.h"
#include "core/directory_service.h"
#include "core/local_settings.h"
#include "directory/directory_client.h"
#include "directory/server_info.h"
#include "directory/server_selection.h"

namespace oru::directory {
class IGateConnector;
class IServerCombobox;
}  // namespace oru::directory

namespace oru::core {

class DirectorySubsystem : public IDirectoryService {
public:
    // What the controller provides; callbacks may be empty.
    struct Host {
        PrintFunction print;
        std::function<void(bool)> enableLoginButtons;
        std::function<bool()> atCheckVer;
        std::function<directory::DirectoryUrls()> loadDirectoryUrls;  // the record read again from the file
        std::function<void()> reloadSettings;
        std::function<void()> saveServerInfoCache;  // writes settings.cachedServerInfo to the cache file
        std::function<void()> openNoticePage;
        std::function<directory::IServerCombobox*()> serverCombobox;
        std::function<directory::IGateConnector*()> gate;  // the current gate link
    };

    // `settings` (SID, cached server information text, display options) must outlive this object; `env`
    // deciphers a protected server list.
    DirectorySubsystem(LocalSettings& settings, Host host, config::EnvSettings env);
    ~DirectorySubsystem() override;

    void setTreeView(directory::IServerTreeView* tree) override;
    bool CheckServerInfo() override;
    bool EnabledMini() const override { return m_model.FEnabledMini; }
    int MaxClient() const override { return m_model.FMaxClient; }
    void TreeMouseDown(const QPoint& position) override;
    void ServerComboboxChange() override;
    bool takeConnectPending() override { return m_selection->takeConnectRequest(); }
    void ConnectServer(directory::IServerTreeView::NodeId node) override;

    directory::TServerInfo& ServerInfo() { return m_model; }
    directory::DirectoryClient& client() { return *m_client; }
    directory::ServerSelection& selection() { return *m_selection; }
    const directory::SelectedServer& selectedServer() const { return m_selected; }
    // "kv25D" once a mod list names that game type.
    const QString& gameType() const { return m_gameType; }

    // Copies the model's game display options into the settings.
    static void ApplyDisplayOptions(const directory::TServerInfo& model, LocalSettings* settings);

private:
    void refreshGate();

    LocalSettings& m_settings;
    Host m_host;
    directory::TServerInfo m_model;
    QString m_gameType;
    directory::SelectedServer m_selected;
    std::unique_ptr<directory::DirectoryClient> m_client;
    std::unique_ptr<directory::ServerSelection> m_selection;
};

}  // namespace oru::core
