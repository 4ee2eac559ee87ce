// The display modes XRandR reports for the X display the application runs on.
#pragma once

#include <QList>

#include "platform/displays.h"

namespace oru::platform {

// Sizes of every mode of the default screen (bitsPerPixel left 0); empty when the application does not run on X11
// or the XRandR library is not installed.
QList<DisplayMode> xrandrModes();

}  // namespace oru::platform
