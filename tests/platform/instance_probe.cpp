// A small launcher stand-in for the single-instance test: takes its title's instance lock through the real platform
// and reports activation requests on stdout. Usage: oru_instance_probe TITLE RUNTIME_FOLDER
#include <QGuiApplication>
#include <QTimer>
#include <cstdio>

#include "platform/linux/linux_instances.h"

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc != 3)
        return 2;
    oru::platform::LinuxInstances platform(QString::fromLocal8Bit(argv[2]));
    if (!platform.acquireInstance(QString::fromUtf8(argv[1]))) {
        platform.activateRunningLaunchers();
        return 3;
    }
    platform.setActivationHandler([] {
        std::fputs("activated\n", stdout);
        std::fflush(stdout);
    });
    std::fputs("ready\n", stdout);
    std::fflush(stdout);
    QTimer::singleShot(30000, &app, &QCoreApplication::quit);  // bounded even if the test never ends it
    return app.exec();
}
