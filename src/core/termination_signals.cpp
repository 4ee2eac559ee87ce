// SIGTERM and SIGINT through a socket pair: the handler only writes one byte, the event loop does the rest.
#include "core/termination_signals.h"

#include <QCoreApplication>
#include <QSocketNotifier>
#include <csignal>
#include <sys/socket.h>
#include <unistd.h>

namespace oru::core {

namespace {

// Turns a termination signal into an ordinary Qt event. The constructor opens the pair and then
// installs the handlers; the handler sends the signal's number into end 0, and the notifier on end
// 1 wakes onReadable, which stores it, emits and quits. The pair is global because a C handler
// receives no object.
int g_signalSockets[2] = {-1, -1};  // must exist before any handler runs; one pair per process

extern "C" void onTerminationSignal(int signalNumber) {
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(g_signalSockets[0], &byte, 1);
}

}  // namespace

TerminationSignals::TerminationSignals(QObject* parent) : QObject(parent) {
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, g_signalSockets) != 0)
        return;
    m_notifier = new QSocketNotifier(g_signalSockets[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::onReadable);

    struct sigaction action = {};
    action.sa_handler = onTerminationSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
}

TerminationSignals::~TerminationSignals() {
    if (!m_notifier)
        return;
    // The default action comes back before the sockets close, so a late signal cannot write to a
    // closed or reused descriptor.
    struct sigaction action = {};
    action.sa_handler = SIG_DFL;
    sigaction(SIGTERM, &action, nullptr);
    sigaction(SIGINT, &action, nullptr);
    ::close(g_signalSockets[0]);
    ::close(g_signalSockets[1]);
    g_signalSockets[0] = g_signalSockets[1] = -1;
}

void TerminationSignals::onReadable() {
    unsigned char byte = 0;
    if (::read(g_signalSockets[1], &byte, 1) != 1)
        return;
    // Stored before the emit, so a slot calling received() already sees the number, 15 for
    // SIGTERM.
    m_received = byte;
    emit terminationRequested(byte);
    QCoreApplication::quit();
}

}  // namespace oru::core
