// Starting and ending Xvfb and xcompmgr, and reading the screen with ImageMagick's import.
#include "virtual_display.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>

#include "wait_until.h"

namespace oru::e2e {
namespace {

constexpr int kReadyMs = 10000;
constexpr int kClientMs = 10000;

// While Xvfb serves display N it holds /tmp/.XN-lock with its process id; the lock is what keeps two servers of
// parallel journeys apart (each journey's network namespace has sockets of its own, the file system is shared).
bool holdsLock(int number, qint64 pid) {
    QFile lock(QStringLiteral("/tmp/.X%1-lock").arg(number));
    return lock.open(QIODevice::ReadOnly) && lock.readAll().trimmed().toLongLong() == pid;
}

void endProcess(QProcess& process) {
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(3000)) {
        process.kill();
        process.waitForFinished(3000);
    }
}

}  // namespace

VirtualDisplay::~VirtualDisplay() {
    stop();
}

QStringList VirtualDisplay::missingPrograms() {
    QStringList missing;
    for (const char* program : {"Xvfb", "xcompmgr", "xwininfo", "import"})
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            missing << QString::fromLatin1(program);
    return missing;
}

bool VirtualDisplay::start(const QSize& size, QString* error) {
    // Display numbers from a place of this process's own, so parallel journeys rarely ask for the same one; a number
    // that is taken makes Xvfb end at once and the next one is tried. So does a compositor that ends at once: it
    // found another one on that display (a server of someone else's that the lock did not show).
    const int first = 100 + int(QCoreApplication::applicationPid() % 400);
    for (int number = first; number < first + 20; ++number) {
        if (startServer(number, size, error) && startCompositor(error))
            return true;
    }
    return false;
}

bool VirtualDisplay::startCompositor(QString* error) {
    m_compositor.setProcessEnvironment(clientEnvironment());
    m_compositor.setProcessChannelMode(QProcess::MergedChannels);
    m_compositor.start(QStringLiteral("xcompmgr"), {QStringLiteral("-n")});
    // Once it owns the screen's compositing selection, xcompmgr has a 1x1 window named after itself.
    QByteArray windows;
    const bool composited = WaitUntil(
        [&] {
            return m_compositor.state() == QProcess::NotRunning ||
                   (runClient(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-children")},
                              &windows) &&
                    windows.contains("\"xcompmgr\""));
        },
        kReadyMs);
    if (composited && m_compositor.state() == QProcess::Running)
        return true;
    *error = QStringLiteral("xcompmgr did not take the screen: ") + QString::fromLocal8Bit(m_compositor.readAll());
    stop();
    return false;
}

bool VirtualDisplay::startServer(int number, const QSize& size, QString* error) {
    m_number = number;
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    m_server.start(QStringLiteral("Xvfb"),
                   {name(), QStringLiteral("-screen"), QStringLiteral("0"),
                    QStringLiteral("%1x%2x24").arg(size.width()).arg(size.height()), QStringLiteral("-nolisten"),
                    QStringLiteral("tcp"), QStringLiteral("-noreset")});
    const bool up = m_server.waitForStarted(5000) &&
                    WaitUntil(
                        [&] {
                            return m_server.state() == QProcess::NotRunning ||
                                   (holdsLock(number, m_server.processId()) &&
                                    runClient(QStringLiteral("xwininfo"), {QStringLiteral("-root")}));
                        },
                        kReadyMs) &&
                    m_server.state() == QProcess::Running;
    if (up)
        return true;
    *error = QStringLiteral("Xvfb on %1 did not come up: %2")
                 .arg(name(), QString::fromLocal8Bit(m_server.readAll()).trimmed().right(600));
    endProcess(m_server);
    m_number = -1;
    return false;
}

QProcessEnvironment VirtualDisplay::clientEnvironment() const {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), name());
    return environment;
}

void VirtualDisplay::stop() {
    endProcess(m_compositor);
    endProcess(m_server);
    m_number = -1;
}

bool VirtualDisplay::capture(const QString& pngPath, QString* error) const {
    QString why;
    if (runClient(QStringLiteral("import"),
                  {QStringLiteral("-silent"), QStringLiteral("-window"), QStringLiteral("root"),
                   QStringLiteral("PNG24:") + pngPath},
                  nullptr, &why))
        return true;
    *error = QStringLiteral("import failed: ") + why;
    return false;
}

bool VirtualDisplay::showsWindow(const QString& title) const {
    QByteArray tree;
    return runClient(QStringLiteral("xwininfo"), {QStringLiteral("-root"), QStringLiteral("-tree")}, &tree) &&
           QString::fromUtf8(tree).contains(QLatin1Char('"') + title);
}

bool VirtualDisplay::runClient(const QString& program,
                               const QStringList& arguments,
                               QByteArray* output,
                               QString* error) const {
    QProcess client;
    client.setProcessEnvironment(clientEnvironment());
    client.start(program, arguments);
    const bool finished = client.waitForFinished(kClientMs);
    if (!finished)
        client.kill();
    client.waitForFinished(1000);
    if (output)
        *output = client.readAllStandardOutput();
    const bool ok = finished && client.exitStatus() == QProcess::NormalExit && client.exitCode() == 0;
    if (!ok && error)
        *error = finished ? QString::fromLocal8Bit(client.readAllStandardError()).trimmed()
                          : QStringLiteral("no answer within %1 ms").arg(kClientMs);
    return ok;
}

}  // namespace oru::e2e
