// Colour depth and display modes on Linux.
#include "platform/linux/linux_displays.h"

#include <QGuiApplication>
#include <QScreen>

#include "platform/linux/xrandr_modes.h"

namespace oru::platform {

// Reports the primary screen's depth and its mode list. Without a screen the depth is 0, and
// displayModes() stamps whatever colourDepth() gives on its modes.
int LinuxDisplays::colourDepth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const int depth = screen->depth();
    // A 24-bit screen counts as 32 bits per pixel; 16 or 30 passes unchanged.
    return depth == 24 ? 32 : depth;
}

int LinuxDisplays::setColourDepth(int) {
    return kDepthChangeFailed;
}

QList<DisplayMode> LinuxDisplays::displayModes() const {
    const int depth = colourDepth();
    QList<DisplayMode> modes = xrandrModes();
    for (DisplayMode& mode : modes)
        mode.bitsPerPixel = depth;
    if (modes.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // size() is in logical pixels: 1920x1080 at ratio 2 gives 3840x2160.
            const QSize size = screen->size() * screen->devicePixelRatio();
            modes.append({size.width(), size.height(), depth});
        }
    }
    return modes;
}

}  // namespace oru::platform
