// The display on Linux: the depth from QScreen, the modes from XRandR when present, else the screen size. X11
// cannot change the depth at run time.
#pragma once

#include "platform/displays.h"

namespace oru::platform {

class LinuxDisplays : public Displays {
public:
    int colourDepth() const override;
    int setColourDepth(int bitsPerPixel) override;
    QList<DisplayMode> displayModes() const override;

    // The failure code reported for a colour depth change.
    static constexpr int kDepthChangeFailed = -1;
};

}  // namespace oru::platform
