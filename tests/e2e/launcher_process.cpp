// Starting, watching and ending a packed launcher.
#include "launcher_process.h"

#include <QFile>
#include <csignal>

#include "wait_until.h"

namespace oru::e2e {

// Runs one launcher as a child and watches it through its process state, its socket file, /proc
// and its stderr. Destruction kills a launcher still running, so a test that stops early leaves
// none behind.
LauncherProcess::~LauncherProcess() {
    kill();
}

bool LauncherProcess::start(const QString& launcher,
                            const QProcessEnvironment& environment,
                            const QString& runtimeFolder) {
    m_runtimeFolder = runtimeFolder;
    m_process.setProcessEnvironment(environment);
    m_process.setProcessChannelMode(QProcess::SeparateChannels);
    m_process.setStandardOutputFile(QProcess::nullDevice());
    m_process.start(launcher, {});
    return m_process.waitForStarted(5000);
}

bool LauncherProcess::waitUntilRunning(int timeoutMs) {
    // The process id in the name ties the socket to this very child; the wait also stops when the
    // child ends early, which then counts as failure.
    const QString socket = m_runtimeFolder + QStringLiteral("/oru-launcher/%1.sock").arg(m_process.processId());
    return WaitUntil([&] { return QFile::exists(socket) || !isRunning(); }, timeoutMs) && isRunning();
}

bool LauncherProcess::waitForExit(int timeoutMs) {
    return WaitUntil([this] { return !isRunning(); }, timeoutMs);
}

bool LauncherProcess::terminate(int timeoutMs) {
    // Once the child has ended, processId() is 0, and kill(0, SIGTERM) would signal the test's own
    // process group.
    if (!isRunning())
        return false;
    ::kill(static_cast<pid_t>(m_process.processId()), SIGTERM);
    // A launcher that dies of the signal itself counts as a crash exit, so this gives false.
    return waitForExit(timeoutMs) && exitedNormally();
}

void LauncherProcess::kill() {
    if (!isRunning())
        return;
    m_process.kill();
    m_process.waitForFinished(5000);
}

qint64 LauncherProcess::peakMemory() const {
    QFile status(QStringLiteral("/proc/%1/status").arg(m_process.processId()));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // The kernel reports kB: "VmHWM:    1234 kB" gives 1234 * 1024 = 1263616 bytes.
        if (line.startsWith("VmHWM:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() * 1024;
    }
    return -1;
}

QString LauncherProcess::errorOutput() {
    // Each read drains the pipe, so the bytes are gathered and decoded as a whole; a UTF-8
    // character split between two reads stays intact.
    m_errors += m_process.readAllStandardError();
    return QString::fromUtf8(m_errors);
}

}  // namespace oru::e2e
