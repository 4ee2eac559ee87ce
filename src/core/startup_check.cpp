// The start-up check sequence, in its fixed order.
#include "core/startup_check.h"

#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/directory_service.h"
#include "core/game_launcher.h"
#include "core/self_updater.h"
#include "core/update_passes.h"

namespace oru::core {

// Runs the start-up services one after another on a shared launch context, which the early steps
// fill in for the later ones. Cancellation is a flag looked at between steps, so a step under way
// is not interrupted by this class. A cancelled run leaves *atCheckVer as it was.
StartupCheck::StartupCheck(StartupServices services, QObject* parent) : QObject(parent), m_services(services) {}

StartupOutcome StartupCheck::run(LaunchContext& launch, bool* atCheckVer) {
    const StartupServices& s = m_services;
    if (m_cancelled)
        return StartupOutcome::Cancelled;
    s.clientFolder->CollectLauncherFileInfo(launch);
    const QString appName = launch.record.sAppName;
    // The copy carries the program suffix of the system it runs on: "<name>.exe" on Windows, "<name>" elsewhere.
#ifdef Q_OS_WIN
    const QString copyName = appName + QStringLiteral(".exe");
#else
    const QString copyName = appName;
#endif

    // The result is only kept here: the client folder steps and their signal must happen even when
    // the directory fetch failed.
    const bool directoryOk = s.directory->CheckServerInfo();
    if (m_cancelled)
        return StartupOutcome::Cancelled;

    s.clientFolder->ChooseClientExecutable(launch);
    const bool insideClientFolder = s.clientFolder->ResolveClientFolder(launch);
    if (!insideClientFolder)
        s.clientFolder->PlaceLauncherCopy(launch, copyName);
    s.clientFolder->RepairClientExecutable(launch);

    emit clientFolderSettled();

    if (!directoryOk) {
        *atCheckVer = false;
        return StartupOutcome::DirectoryFailed;
    }

    s.installer->DoHttp(launch);
    if (m_cancelled)
        return StartupOutcome::Cancelled;

    // Only a replacement ends the sequence; a failed self-update goes on with the present
    // launcher.
    if (s.selfUpdater->UpdateMySelf(launch).replaced()) {
        emit selfUpdated();
        return StartupOutcome::SelfUpdated;
    }
    if (m_cancelled)
        return StartupOutcome::Cancelled;

    // The two parts are joined without a separator, so clientFolder has to end with one.
    s.launcher->CreateDesktopShortcut(launch.clientFolder + copyName, appName);

    const directory::TServerInfo& info = s.directory->ServerInfo();
    s.updatePasses->RegisterDownIfNeedItems(info, launch);
    if (s.updatePasses->HasSysFiles(info))
        s.updatePasses->UpdateSysFiles(info, launch);
    if (m_cancelled)
        return StartupOutcome::Cancelled;
    if (s.updatePasses->HasBgFiles(info))
        s.updatePasses->UpdateBgFiles(info, launch);
    if (m_cancelled)
        return StartupOutcome::Cancelled;

    // Sent before *atCheckVer is cleared, so its directly connected slots still see the check as
    // running.
    emit miniTimerEnabled(s.directory->EnabledMini());
    *atCheckVer = false;
    return StartupOutcome::Completed;
}

}  // namespace oru::core
