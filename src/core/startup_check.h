// The start-up check sequence: locate the client, fetch the directory documents, update, release server selection.
// The controller's own parts of it (settings, resolution list, ending, the countdown timer) follow its signals.
#pragma once

#include <QObject>
#include <QString>

#include "core/launch_context.h"

namespace oru::core {

class IClientFolder;
class IDirectoryService;
class IClientInstaller;
class ISelfUpdater;
class IUpdatePasses;
class IGameLauncher;

struct StartupServices {
    IClientFolder* clientFolder = nullptr;
    IDirectoryService* directory = nullptr;
    IClientInstaller* installer = nullptr;
    ISelfUpdater* selfUpdater = nullptr;
    IUpdatePasses* updatePasses = nullptr;
    IGameLauncher* launcher = nullptr;
};

enum class StartupOutcome { Completed, DirectoryFailed, SelfUpdated, Cancelled };

class StartupCheck : public QObject {
    Q_OBJECT
public:
    // Every service must be set and outlive this object.
    explicit StartupCheck(StartupServices services, QObject* parent = nullptr);

    // Runs every step after the start-up timer has been stopped. *atCheckVer turns false when the sequence completes
    // or the directory fetch failed; after a self-update it stays true so selection is never released.
    StartupOutcome run(LaunchContext& launch, bool* atCheckVer);
    // The application is ending: a running sequence stops after the step it is in (Cancelled), a later one does not
    // start.
    void cancel() { m_cancelled = true; }

signals:
    // The client folder steps are done: the settings are read again and the resolution list refilled.
    void clientFolderSettled();
    // A new launcher replaces this one: the application ends.
    void selfUpdated();
    // The server information's FEnabledMini decides whether the countdown timer runs.
    void miniTimerEnabled(bool enabled);

private:
    StartupServices m_services;
    bool m_cancelled = false;
};

}  // namespace oru::core
