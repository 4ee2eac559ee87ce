// The countdown caption.
#include "core/phone_countdown.h"

namespace oru::core {

QString PhoneCountdown::caption(uint32_t now) const {
    return QString::number((m_endTick - now) / 1000) + QStringLiteral("秒后");
}

}  // namespace oru::core
