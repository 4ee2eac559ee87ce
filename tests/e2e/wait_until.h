// Waits for a condition while the event loop runs, bounded in time.
#pragma once

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QThread>
#include <functional>

namespace oru::e2e {

inline bool WaitUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    for (;;) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        if (condition())
            return true;
        if (deadline.hasExpired())
            return false;
        QThread::msleep(10);
    }
}

// Lets the event loop run for a while (used only to show that something does NOT happen).
inline void Settle(int ms) {
    WaitUntil([] { return false; }, ms);
}

}  // namespace oru::e2e
