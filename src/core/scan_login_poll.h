// The arithmetic of the scan-login poll: it ends one minute after it started, on the 32-bit tick count, and a poll
// still running (showing a message or a dialog) is not entered again by the next tick.
#pragma once

#include <cstdint>

namespace oru::core {

class ScanLoginPoll {
public:
    static constexpr uint32_t kLimitMs = 59999;

    void start(uint32_t now) { m_startTick = now; }
    uint32_t startTick() const { return m_startTick; }  // QueryTickCount
    // More than 59999 ms have passed since the start; unsigned, so the wrap of the tick count is harmless.
    bool expired(uint32_t now) const { return now - m_startTick > kLimitMs; }

    // False while a poll runs; otherwise marks one as running until leave().
    bool enter() {
        if (m_polling)
            return false;
        m_polling = true;
        return true;
    }
    void leave() { m_polling = false; }

private:
    uint32_t m_startTick = 0;
    bool m_polling = false;
};

}  // namespace oru::core
