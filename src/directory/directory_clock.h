// The clocks the directory requests read, injectable so retry timing is tested in fake time.
#pragma once

#include <QDateTime>
#include <cstdint>
#include <functional>

namespace oru::directory {

struct DirectoryClock {
    std::function<QDateTime()> localNow;  // the local wall clock, for the time value
    std::function<uint64_t()> ticks;      // a 64-bit millisecond tick count
    std::function<void(int ms)> sleep;    // waits that long without letting another flow start

    // The real clocks; sleep waits in a local event loop that excludes user input, so the window keeps painting.
    static DirectoryClock system();
};

}  // namespace oru::directory
