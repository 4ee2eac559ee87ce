// Whether the system is a 64-bit one.
#include "platform/system_width.h"

#include <QString>
#include <QSysInfo>

namespace oru::platform {

bool IsWindows64() {
    // The processor's architecture, not the build's: a 32-bit launcher on a 64-bit system still says 64.
    return QSysInfo::currentCpuArchitecture().contains(QLatin1String("64"));
}

}  // namespace oru::platform
