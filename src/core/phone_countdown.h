// The arithmetic of the verification-code countdown: 60 seconds from the code request, on the 32-bit tick count.
#pragma once

#include <QString>
#include <cstdint>

namespace oru::core {

class PhoneCountdown {
public:
    static constexpr uint32_t kDurationMs = 60000;

    void start(uint32_t now) { m_endTick = now + kDurationMs; }
    uint32_t endTick() const { return m_endTick; }  // PhoneTickCount
    // The whole seconds left followed by "秒后", as the phone button shows them.
    QString caption(uint32_t now) const;
    // True once `now` is past the end; a signed distance, so the 49-day wrap of the tick count does not end it early.
    bool passed(uint32_t now) const { return static_cast<int32_t>(now - m_endTick) > 0; }

private:
    uint32_t m_endTick = 0;
};

}  // namespace oru::core
