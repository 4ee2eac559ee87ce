// The start-up check sequence: locate the client, fetch the directory documents, update, release server selection.
#pragma once

#include <QString>
#include <functional>

namespace oru::core {

class IClientFolder;
class IDirectoryService;
class IClientInstaller;
class ISelfUpdater;
class IGameLauncher;

struct StartupServices {
    IClientFolder* clientFolder = nullptr;
    IDirectoryService* directory = nullptr;
    IClientInstaller* installer = nullptr;
    ISelfUpdater* updater = nullptr;
    IGameLauncher* launcher = nullptr;
};

// The controller's own parts of the sequence.
struct StartupHooks {
    std::function<void()> reloadSettings;
    std::function<void()> fillResolutionList;
    std::function<void()> requestQuit;
    std::function<void(bool)> setMiniTimerEnabled;
};

enum class StartupOutcome { Completed, DirectoryFailed, SelfUpdated };

// Runs every step after the start-up timer has been stopped. *atCheckVer turns false when the sequence completes
// or the directory fetch failed; after a self-update it stays true so selection is never released.
StartupOutcome RunStartupCheck(const StartupServices& services,
                               const StartupHooks& hooks,
                               const QString& appName,
                               bool* atCheckVer);

}  // namespace oru::core
