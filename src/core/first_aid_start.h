// FindAndStart360: starts the first-aid tool from its unpacked folder beside the launcher (a ".exe" through the
// site's runner), on the installer thread.
#pragma once

#include <QString>

namespace oru::platform {
class Platform;
}

namespace oru::core {

// Searches launcherFolder + the first-aid folder and starts every match the search hands over with "/autoapp
// /strict". Returns the message-box text of the first start that failed, empty when none failed.
QString FindAndStart360(platform::Platform& platform, const QString& exeRunner, const QString& launcherFolder, bool is64);

}  // namespace oru::core
