// A packed oru-launcher as a child process on the offscreen platform.
#pragma once

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>

namespace oru::e2e {

class LauncherProcess {
public:
    LauncherProcess() = default;
    LauncherProcess(const LauncherProcess&) = delete;
    LauncherProcess& operator=(const LauncherProcess&) = delete;
    ~LauncherProcess();

    bool start(const QString& launcher, const QProcessEnvironment& environment, const QString& runtimeFolder);
    // A running launcher answers activation requests on <runtime>/oru-launcher/<pid>.sock once it holds its title.
    bool waitUntilRunning(int timeoutMs);
    bool isRunning() const { return m_process.state() != QProcess::NotRunning; }
    bool waitForExit(int timeoutMs);
    // Ends it the way a session end does (SIGTERM); true when it then ended normally within the time.
    bool terminate(int timeoutMs);
    void kill();

    // The most memory it has held so far (VmHWM), in bytes; -1 when it cannot be read.
    qint64 peakMemory() const;

    int exitCode() const { return m_process.exitCode(); }
    bool exitedNormally() const { return m_process.exitStatus() == QProcess::NormalExit; }
    QString errorOutput();

private:
    QProcess m_process;
    QString m_runtimeFolder;
    QByteArray m_errors;
};

}  // namespace oru::e2e
