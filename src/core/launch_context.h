// What the launcher knows about itself and its game client for the whole run: the record copy, the client type and
// folder, the home folder and the launcher's own file information.
#pragma once

#include <QString>

#include "config/executable_structure.h"

namespace oru::core {

// TGamteFileInfo: the running launcher's own file.
struct LauncherFileInfo {
    QString FileName;  // without folder
    QString FilePath;  // folder with a trailing separator
    QString Version;   // the FileVersion text
};

struct LaunchContext {
    // The launcher's own full path; its folder (with a trailing separator) is the home folder.
    static LaunchContext forLauncher(const QString& launcherPath);

    QString launcherPath;
    QString homeFolder;
    config::TExecutableStructure record;        // the one process-wide copy, read when the controller is created
    QString clientType = QStringLiteral("kv");  // "kv25D" once a mod list names that game type
    QString clientExecutable;                   // chosen from the client type during the start-up check
    QString clientFolder;                       // with a trailing separator; empty until resolved
    LauncherFileInfo launcherFile;
    QString rarLibraryFile;  // the RAR library written out at start-up; empty without one

    // The only test ever made on the client type.
    bool isClient25D() const { return clientType == QLatin1String("kv25D"); }
};

}  // namespace oru::core
