// One-time set-up shared by the directory fuzz targets: a Qt core application for the text codecs.
#pragma once

#include <QCoreApplication>

namespace oru::directory::fuzzing {

inline void ensureApplication() {
    static int argc = 1;
    static char name[] = "fuzz";
    static char* argv[] = {name, nullptr};
    static QCoreApplication app(argc, argv);
}

}  // namespace oru::directory::fuzzing
