// Client detection for the start-up check.
#include "core/client_folder_steps.h"

#include <QFileInfo>

#include "launch/client_folder.h"
#include "launch/client_type.h"
#include "launch/launch_log.h"
#include "platform/version_resources.h"

namespace oru::core {

// Carries the launch context through client detection: each step reads fields of it, and several
// write fields that others read. File information has to be collected before the folder is
// resolved, because the search starts from its FilePath. The resolved folder must in turn be set
// before a launcher copy is placed or the client executable repaired. Only the folder search
// consults the machine registry, which this object owns.
ClientFolderSteps::ClientFolderSteps(std::unique_ptr<platform::IMachineRegistry> registry)
    : m_registry(std::move(registry)) {}

void ClientFolderSteps::CollectLauncherFileInfo(LaunchContext& launch) {
    const QFileInfo file(launch.launcherPath);
    launch.launcherFile.FileName = file.fileName();
    launch.launcherFile.FilePath = launch.homeFolder;
    launch.launcherFile.Version = platform::GetFileVersionText(launch.launcherPath);
}

void ClientFolderSteps::ChooseClientExecutable(LaunchContext& launch) {
    launch.clientExecutable = launch::ClientExecutableName(launch.clientType);
}

bool ClientFolderSteps::ResolveClientFolder(LaunchContext& launch) {
    const launch::ClientFolderChoice choice = launch::ResolveClientFolder(
        launch.launcherFile.FilePath, launch.clientType, launch.record.nGMChannel, *m_registry);
    launch.clientFolder = choice.folder;
    qCInfo(lcLaunch) << "client folder" << choice.folder << (choice.launcherInside ? "(launcher inside)" : "");
    return choice.launcherInside;
}

void ClientFolderSteps::PlaceLauncherCopy(const LaunchContext& launch, const QString& copyName) {
    // Folder and name are joined without a separator, so clientFolder has to end in one.
    launch::PlaceLauncherCopy(launch.launcherPath, launch.launcherFile.Version, launch.clientFolder + copyName);
}

void ClientFolderSteps::RepairClientExecutable(const LaunchContext& launch) {
    // An empty result means there is nothing to log.
    const QString from = launch::RepairClientExecutable(launch.clientFolder, launch.clientType);
    if (!from.isEmpty())
        qCInfo(lcLaunch) << "client executable restored from" << from;
}

}  // namespace oru::core
