// The clocks the directory requests read.
#include "directory/directory_clock.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QTimer>

namespace oru::directory {

// Binds wall time, a millisecond counter and a waiting function to Qt, the wait being a nested
// event loop that a timer ends.
DirectoryClock DirectoryClock::system() {
    DirectoryClock clock;
    clock.localNow = [] { return QDateTime::currentDateTime(); };
    // The timer starts at the first call and is shared by all copies, so only differences between
    // readings mean anything.
    clock.ticks = [] {
        static QElapsedTimer timer = [] {
            QElapsedTimer t;
            t.start();
            return t;
        }();
        return static_cast<uint64_t>(timer.elapsed());
    };
    clock.sleep = [](int ms) {
        if (ms <= 0)
            return;
        QEventLoop loop;
        QTimer::singleShot(ms, &loop, &QEventLoop::quit);
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    };
    return clock;
}

}  // namespace oru::directory
