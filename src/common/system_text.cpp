// GUID text and the 32-bit millisecond tick count.
#include "common/system_text.h"

#include <QUuid>
#include <chrono>

namespace oru::common {

QString NewGuidText() {
    return QUuid::createUuid().toString(QUuid::Id128).toUpper();
}

uint32_t TickCount() {
    const auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

}  // namespace oru::common
