// The controller's server directory: the model, the directory requests and server selection, working on the
// controller's launch context, settings and selected server and connecting through the gate link.
#pragma once

#include <QString>
#include <memory>

#include "common/display_settings.h"
#include "core/directory_service.h"
#include "core/launch_context.h"
#include "core/local_settings.h"
#include "directory/directory_client.h"
#include "directory/server_info.h"
#include "directory/server_selection.h"

namespace oru::directory {
class IGateConnector;
}  // namespace oru::directory

namespace oru::core {

class DirectorySubsystem : public IDirectoryService {
    Q_OBJECT
public:
    // `launch` (launcher file, record copy, client type), `settings` (SID, cached server information text, display
    // settings), `selected` and `gate` must outlive this object; `directory` signs requests, `env` deciphers a
    // protected server list and `codec` reads the record.
    DirectorySubsystem(LaunchContext& launch,
                       LocalSettings& settings,
                       directory::SelectedServer& selected,
                       directory::IGateConnector& gate,
                       const config::DirectorySettings& directory,
                       config::EnvSettings env,
                       config::CodecPasswords codec,
                       QObject* parent = nullptr);
    ~DirectorySubsystem() override;

    void setTreeView(directory::IServerTreeView* tree) override;
    void setServerCombobox(directory::IServerCombobox* combo) override;
    void setAtCheckVer(bool checking) override;
    bool CheckServerInfo() override;
    const directory::TServerInfo& ServerInfo() const override { return m_model; }
    bool EnabledMini() const override { return m_model.FEnabledMini; }
    int MaxClient() const override { return m_model.FMaxClient; }
    void TreeMouseDown(const QPoint& position) override;
    void ServerComboboxChange() override;
    bool takeConnectPending() override { return m_selection->takeConnectRequest(); }
    void ServerTreeEnabled() override { m_selection->treeEnabled(); }
    void ConnectServer(directory::IServerTreeView::NodeId node) override;
    void cancel() override { m_client->cancel(); }

    directory::TServerInfo& ServerInfo() { return m_model; }
    directory::DirectoryClient& client() { return *m_client; }
    directory::ServerSelection& selection() { return *m_selection; }
    const directory::SelectedServer& selectedServer() const { return m_selected; }
    // "kv25D" once a mod list names that game type.
    const QString& gameType() const { return m_launch.clientType; }

    // Copies the model's game display options into the display settings.
    static void ApplyDisplayOptions(const directory::TServerInfo& model, common::DisplaySettings* display);

private:
    // The record's directory addresses, read again from the launcher file (the copy when the file cannot be read).
    directory::DirectoryUrls directoryUrls() const;

    LaunchContext& m_launch;
    LocalSettings& m_settings;
    config::CodecPasswords m_codec;
    directory::SelectedServer& m_selected;
    directory::TServerInfo m_model;
    std::unique_ptr<directory::DirectoryClient> m_client;
    std::unique_ptr<directory::ServerSelection> m_selection;
};

}  // namespace oru::core
