// The game's display options: one record read and written by the settings file, the settings dialog, the directory's
// defaults and the game start.
#pragma once

#include <cstdint>

namespace oru::common {

struct DisplaySettings {
    bool fullScreen = false;
    bool waitVBlank = true;
    bool accel3D = true;
    bool classicInterface = false;
    int32_t gameWidth = 1024;
    int32_t gameHeight = 768;

    bool operator==(const DisplaySettings&) const = default;
};

}  // namespace oru::common
