// SIGTERM and SIGINT reach the event loop as a request to end instead of killing the process.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QTimer>
#include <csignal>

#include "core/termination_signals.h"

namespace {

TEST(TerminationSignals, EachSignalArrivesThroughTheEventLoop) {
    oru::core::TerminationSignals handlers;
    for (int signalNumber : {SIGTERM, SIGINT}) {
        QEventLoop loop;
        bool timedOut = false;
        // The application's loop is ended by QCoreApplication::quit(); this test's own loop follows the signal.
        const auto connection = QObject::connect(&handlers, &oru::core::TerminationSignals::terminationRequested,
                                                 &loop, &QEventLoop::quit);
        QTimer::singleShot(0, [signalNumber] { std::raise(signalNumber); });
        QTimer::singleShot(5000, &loop, [&] {
            timedOut = true;
            loop.quit();
        });
        loop.exec();
        EXPECT_FALSE(timedOut) << signalNumber;
        EXPECT_EQ(handlers.received(), signalNumber);
        QObject::disconnect(connection);
    }
}

}  // namespace
