// The start-up check sequence, in its fixed order.
#include "core/startup_check.h"

#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/directory_service.h"
#include "core/game_launcher.h"
#include "core/self_updater.h"

namespace oru::core {

StartupOutcome RunStartupCheck(const StartupServices& services,
                               const StartupHooks& hooks,
                               const QString& appName,
                               bool* atCheckVer) {
    services.clientFolder->CollectLauncherFileInfo();
    const QString copyName = appName + QStringLiteral(".exe");

    const bool directoryOk = services.directory->CheckServerInfo();

    services.clientFolder->ChooseClientExecutable();
    const bool insideClientFolder = services.clientFolder->ResolveClientFolder();
    if (!insideClientFolder)
        services.clientFolder->PlaceLauncherCopy(copyName);
    services.clientFolder->RepairClientExecutable();

    if (hooks.reloadSettings)
        hooks.reloadSettings();
    if (hooks.fillResolutionList)
        hooks.fillResolutionList();

    if (!directoryOk) {
        *atCheckVer = false;
        return StartupOutcome::DirectoryFailed;
    }

    services.installer->DoHttp();

    if (services.updater->UpdateMySelf()) {
        if (hooks.requestQuit)
            hooks.requestQuit();
        return StartupOutcome::SelfUpdated;
    }

    services.launcher->CreateDesktopShortcut(services.clientFolder->ClientFolder() + copyName, appName);

    services.updater->RegisterDownIfNeedItems();
    if (services.updater->HasSysFiles())
        services.updater->UpdateSysFiles();
    if (services.updater->HasBgFiles())
        services.updater->UpdateBgFiles();

    if (hooks.setMiniTimerEnabled)
        hooks.setMiniTimerEnabled(services.directory->EnabledMini());
    *atCheckVer = false;
    return StartupOutcome::Completed;
}

}  // namespace oru::core
