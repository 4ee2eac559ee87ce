// The Linux platform's own part: the tick count; everything else is its facilities'.
#include "platform/linux/linux_platform.h"

#include "common/system_text.h"

namespace oru::platform {

LinuxPlatform::LinuxPlatform(config::PlatformSettings settings, const QString& runtimeFolder)
    : m_instances(runtimeFolder), m_processes(std::move(settings)) {}

uint32_t LinuxPlatform::tickCount() {
    return common::TickCount();
}

}  // namespace oru::platform
