// The start-up steps of client detection: where the client folder is, the launcher copy in it, an intact client
// executable.
#pragma once

#include <QString>

#include "platform/machine_registry.h"

namespace oru::launch {

inline constexpr char kLauncherDescription[] = "游戏登陆器";
inline constexpr char kGameModuleDescription[] = "game Module";
inline constexpr char kClientPathKey[] = "\\SOFTWARE\\VtClient\\ExePath";

struct ClientFolderChoice {
    QString folder;  // with a trailing separator
    bool launcherInside = false;
};

// The launcher's own folder when it is a client folder; else the registry's "Path<channel>" when that folder
// exists; else <launcher folder>GameClient<channel>/, created and written back to the registry.
ClientFolderChoice ResolveClientFolder(const QString& launcherFolder,
                                       const QString& clientType,
                                       int channel,
                                       platform::IMachineRegistry& registry);

// Copies the running launcher to copyPath when there is no copy, when the copy is not a launcher, or when the
// running launcher's version is newer. Failed copies go unnoticed.
void PlaceLauncherCopy(const QString& launcherPath, const QString& launcherVersion, const QString& copyPath);

// When the client executable is missing or is not the game module, copies the first "*.exe" of the client folder
// that is the game module over it. Returns the path it copied from, or an empty text.
QString RepairClientExecutable(const QString& clientFolder, const QString& clientType);

}  // namespace oru::launch
