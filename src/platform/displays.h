// The primary display as the launcher sees it: colour depth and display modes.
#pragma once

#include <QList>

namespace oru::platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

class Displays {
public:
    virtual ~Displays() = default;

    // Bits per pixel of the primary display (24-bit visuals count as 32); 0 when it cannot be read.
    virtual int colourDepth() const = 0;
    // Switches the primary display to bitsPerPixel for this session; 0 on success, else the system's failure code.
    virtual int setColourDepth(int bitsPerPixel) = 0;
    // The display modes of the default display, in the system's order.
    virtual QList<DisplayMode> displayModes() const = 0;
};

}  // namespace oru::platform
