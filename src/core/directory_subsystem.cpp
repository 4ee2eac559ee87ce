// The controller's server directory.
#include "core/directory_subsystem.h"

#include "config/launcher_file.h"
#include "config/site_settings.h"

namespace oru::core {

// Builds the server directory out of one model, a directory client and a server selection, then
// passes the controller's calls to the selection and its signals back out. The client hands server
// list text to the selection through a handler, and both work on the same model. Launch context,
// settings and selected server are held by reference, so changes made here are seen by the
// controller at once.
DirectorySubsystem::DirectorySubsystem(LaunchContext& launch,
                                       LocalSettings& settings,
                                       directory::SelectedServer& selected,
                                       directory::IGateConnector& gate,
                                       const config::DirectorySettings& directory,
                                       config::EnvSettings env,
                                       config::CodecPasswords codec,
                                       QObject* parent)
    : IDirectoryService(parent), m_launch(launch), m_settings(settings), m_codec(std::move(codec)), m_selected(selected) {
    m_client = std::make_unique<directory::DirectoryClient>(
        m_model, m_launch.clientType, [this](TMessageType type, const QString& text) { emit status(type, text); },
        directory.directoryApiKey);
    // Takes the client by reference, so the client has to be created first. Members are destroyed
    // in reverse order, so the selection also goes before the client and the model.
    m_selection = std::make_unique<directory::ServerSelection>(m_model, *m_client, m_settings.selectedServerId,
                                                               m_settings.cachedServerInfo, m_selected,
                                                               std::move(env));
    m_selection->setGateConnector(&gate);
    // Server list changes stay ignored until the controller passes false to setAtCheckVer.
    m_selection->setAtCheckVer(true);
    using directory::ServerSelection;
    connect(m_selection.get(), &ServerSelection::status, this, &DirectorySubsystem::status);
    connect(m_selection.get(), &ServerSelection::loginButtonsEnabled, this, &DirectorySubsystem::loginButtonsEnabled);
    connect(m_selection.get(), &ServerSelection::settingsReloadRequested, this,
            &DirectorySubsystem::settingsReloadRequested);
    // Handled here instead of being forwarded: the options go straight into the controller's
    // settings.
    connect(m_selection.get(), &ServerSelection::displayOptionsLoaded, this,
            [this](const directory::TServerInfo& model) { ApplyDisplayOptions(model, &m_settings.display); });
    connect(m_selection.get(), &ServerSelection::serverInfoCached, this, &DirectorySubsystem::serverInfoCached);
    connect(m_selection.get(), &ServerSelection::noticePageRequested, this, &DirectorySubsystem::noticePageRequested);
    connect(m_selection.get(), &ServerSelection::selectedServerIdChanged, this,
            &DirectorySubsystem::selectedServerChanged);
    // Installed last because the handler dereferences m_selection, which has to exist by then.
    m_client->setServerListHandler([this](const QString& text) { m_selection->LoadServerInfoString(text); });
}

DirectorySubsystem::~DirectorySubsystem() = default;

void DirectorySubsystem::ApplyDisplayOptions(const directory::TServerInfo& model, common::DisplaySettings* display) {
    display->fullScreen = model.FFullScreen;
    display->waitVBlank = model.FVBlank;
    display->accel3D = model.FDo3D;
    // Can only switch the classic interface on; a false flag keeps the value already in the
    // settings, unlike the three options above, which are overwritten either way.
    if (model.FClassicsUI)
        display->classicInterface = true;
    // ds800, for example, sets 800 by 600, while dsNormal leaves the stored width and height as
    // they are.
    switch (model.FDisplaySize) {
        case directory::TDisplaySize::ds1024:
            display->gameWidth = 1024;
            display->gameHeight = 768;
            break;
        case directory::TDisplaySize::ds800:
            display->gameWidth = 800;
            display->gameHeight = 600;
            break;
        case directory::TDisplaySize::dsNormal:
            break;
    }
}

directory::DirectoryUrls DirectorySubsystem::directoryUrls() const {
    config::TExecutableStructure record;
    // When the read fails the whole record is replaced by the context's copy, so the three
    // addresses come from one source and are never a mixture.
    if (!config::LoadExeInfo(m_launch.launcherPath, m_codec, &record))
        record = m_launch.record;
    return directory::DirectoryUrls{record.ServerListURL, record.ServerListURL2, record.ServerListURL3};
}

void DirectorySubsystem::setTreeView(directory::IServerTreeView* tree) {
    m_selection->setTreeView(tree);
}

void DirectorySubsystem::setServerCombobox(directory::IServerCombobox* combo) {
    m_selection->setServerCombobox(combo);
}

void DirectorySubsystem::setAtCheckVer(bool checking) {
    m_selection->setAtCheckVer(checking);
}

bool DirectorySubsystem::CheckServerInfo() {
    // The addresses are read anew for each check, so a changed launcher file takes effect without
    // a restart.
    return m_selection->CheckServerInfo(directoryUrls());
}

void DirectorySubsystem::TreeMouseDown(const QPoint& position) {
    m_selection->TreeMouseDown(position);
}

void DirectorySubsystem::ServerComboboxChange() {
    m_selection->ServerComboboxChange();
}

void DirectorySubsystem::ConnectServer(directory::IServerTreeView::NodeId node) {
    m_selection->ConnectServer(node);
}

}  // namespace oru::core
