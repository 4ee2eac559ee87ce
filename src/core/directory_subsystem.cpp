// The controller's server directory.
#include "core/directory_subsystem.h"

namespace oru::core {

DirectorySubsystem::DirectorySubsystem(LocalSettings& settings, Host host, config::EnvSettings env)
    : m_settings(settings), m_host(std::move(host)) {
    m_client = std::make_unique<directory::DirectoryClient>(m_model, m_gameType, m_host.print);
    directory::ServerSelectionHost selectionHost;
    selectionHost.print = m_host.print;
    selectionHost.enableLoginButtons = m_host.enableLoginButtons;
    selectionHost.atCheckVer = m_host.atCheckVer;
    selectionHost.loadDirectoryUrls = m_host.loadDirectoryUrls;
    selectionHost.reloadSettings = m_host.reloadSettings;
    selectionHost.applyDisplayOptions = [this](const directory::TServerInfo& model) {
        ApplyDisplayOptions(model, &m_settings);
    };
    selectionHost.saveServerInfoCache = [this](const QString&) {
        if (m_host.saveServerInfoCache)
            m_host.saveServerInfoCache();
    };
    selectionHost.openNoticePage = m_host.openNoticePage;
    selectionHost.serverCombobox = m_host.serverCombobox;
    m_selection =
        std::make_unique<directory::ServerSelection>(m_model, *m_client, selectionHost, m_settings.selectedServerId,
                                                     m_settings.cachedServerInfo, m_selected, std::move(env));
    m_client->setServerListHandler([this](const QString& text) { m_selection->LoadServerInfoString(text); });
}

DirectorySubsystem::~DirectorySubsystem() = default;

void DirectorySubsystem::ApplyDisplayOptions(const directory::TServerInfo& model, LocalSettings* settings) {
    settings->fullScreen = model.FFullScreen;
    settings->waitVBlank = model.FVBlank;
    settings->accel3D = model.FDo3D;
    if (model.FClassicsUI)
        settings->classicInterface = true;
    switch (model.FDisplaySize) {
        case directory::TDisplaySize::ds1024:
            settings->gameWidth = 1024;
            settings->gameHeight = 768;
            break;
        case directory::TDisplaySize::ds800:
            settings->gameWidth = 800;
            settings->gameHeight = 600;
            break;
        case directory::TDisplaySize::dsNormal:
            break;
    }
}

void DirectorySubsystem::refreshGate() {
    m_selection->setGateConnector(m_host.gate ? m_host.gate() : nullptr);
}

void DirectorySubsystem::setTreeView(directory::IServerTreeView* tree) {
    m_selection->setTreeView(tree);
}

bool DirectorySubsystem::CheckServerInfo() {
    refreshGate();
    return m_selection->CheckServerInfo();
}

void DirectorySubsystem::TreeMouseDown(const QPoint& position) {
    refreshGate();
    m_selection->TreeMouseDown(position);
}

void DirectorySubsystem::ServerComboboxChange() {
    refreshGate();
    m_selection->ServerComboboxChange();
}

void DirectorySubsystem::ConnectServer(directory::IServerTreeView::NodeId node) {
    refreshGate();
    m_selection->ConnectServer(node);
}

}  // namespace oru::core
