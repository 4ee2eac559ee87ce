// The launch context of one launcher file.
#include "core/launch_context.h"

#include <QFileInfo>

namespace oru::core {

LaunchContext LaunchContext::forLauncher(const QString& launcherPath) {
    LaunchContext context;
    context.launcherPath = launcherPath;
    if (!launcherPath.isEmpty())
        context.homeFolder = QFileInfo(launcherPath).absolutePath() + QLatin1Char('/');
    return context;
}

}  // namespace oru::core
