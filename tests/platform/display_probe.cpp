// Prints what the real platform reports of the display it runs on, and the colour depth check's message:
// "depth N", one "mode WxH" line per mode, then "message <text>" or "no message".
#include <QGuiApplication>
#include <cstdio>

#include "config/site_settings.h"
#include "core/launcher_startup.h"
#include "platform/linux/linux_platform.h"

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    oru::platform::LinuxPlatform platform(oru::config::SiteSettings::defaults());
    std::printf("platform %s\n", qPrintable(QGuiApplication::platformName()));
    std::printf("depth %d\n", platform.colourDepth());
    for (const oru::platform::DisplayMode& mode : platform.displayModes())
        std::printf("mode %dx%d\n", mode.width, mode.height);
    std::optional<QString> message = oru::core::CheckColourDepth(platform);
    if (message)
        std::printf("message %s\n", qPrintable(message->replace(QStringLiteral("\r\n"), QStringLiteral("|"))));
    else
        std::printf("no message\n");
    return 0;
}
