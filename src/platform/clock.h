// The system's millisecond tick count, which the launcher's countdowns and polls measure with.
#pragma once

#include <cstdint>

namespace oru::platform {

class Clock {
public:
    virtual ~Clock() = default;

    // Milliseconds on a 32-bit steady clock that wraps like the Windows tick count.
    virtual uint32_t tickCount() = 0;
};

}  // namespace oru::platform
