// The real platform layer on Linux desktops.
#include "platform/linux/linux_platform.h"

#include <QCryptographicHash>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocalServer>
#include <QLocalSocket>
#include <QProcess>
#include <QSaveFile>
#include <QScreen>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <QUuid>
#include <cerrno>
#include <csignal>
#include <unistd.h>

#include "common/system_text.h"
#include "config/site_settings.h"
#include "platform/linux/xrandr_modes.h"

namespace oru::platform {

namespace {

constexpr int kSocketWaitMs = 500;
const QByteArray kActivateRequest = "oru-activate\n";

QString defaultRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// Splits an Exec line of a desktop entry into its program and the rest, honouring double quotes.
QStringList splitExec(const QString& exec) {
    QStringList parts;
    QString current;
    bool quoted = false;
    bool any = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u'\\' && quoted && i + 1 < exec.size()) {
            current += exec.at(++i);
        } else if (c.isSpace() && !quoted) {
            if (any || !current.isEmpty())
                parts << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    if (any || !current.isEmpty())
        parts << current;
    return parts;
}

// The desktop entry that handles http addresses, from the first mimeapps.list that names one.
QString defaultBrowserDesktopEntry() {
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        QFile file(folder + QStringLiteral("/mimeapps.list"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString group;
        QString added;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(u'[')) {
                group = line;
                continue;
            }
            if (!line.startsWith(QStringLiteral("x-scheme-handler/http=")))
                continue;
            const QString entry = line.section(u'=', 1).section(u';', 0, 0).trimmed();
            if (group == QStringLiteral("[Default Applications]") && !entry.isEmpty())
                return entry;
            if (group == QStringLiteral("[Added Associations]") && added.isEmpty())
                added = entry;
        }
        if (!added.isEmpty())
            return added;
    }
    return QString();
}

}  // namespace

LinuxPlatform::LinuxPlatform(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), m_runtimeFolder(runtimeFolder.isEmpty() ? defaultRuntimeFolder() : runtimeFolder) {}

LinuxPlatform::~LinuxPlatform() {
    if (m_server) {
        const QString path = m_server->fullServerName();
        m_server->close();
        QFile::remove(path);
    }
}

QString LinuxPlatform::instancesFolder() const {
    return m_runtimeFolder + QStringLiteral("/oru-launcher");
}

QString LinuxPlatform::lockFilePath(const QString& title) const {
    // The title may hold any character, so the file is named by its digest.
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Md5).toHex();
    return instancesFolder() + QStringLiteral("/_Oru_LOGIN_") + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

bool LinuxPlatform::acquireInstance(const QString& title) {
    QDir().mkpath(instancesFolder());
    auto lock = std::make_unique<QLockFile>(lockFilePath(title));
    // A lock whose process has ended is taken over; age alone never makes it stale.
    lock->setStaleLockTime(0);
    if (!lock->tryLock(0)) {
        // Anything but "held by a live launcher" counts as no launcher running, as long as no other one answers.
        if (lock->error() == QLockFile::LockFailedError)
            return false;
    }
    m_lock = std::move(lock);

    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        const QString path = instancesFolder() + QStringLiteral("/%1.sock").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(path);  // a socket with our process id can only be left over from an ended one
        if (m_server->listen(path))
            connect(m_server, &QLocalServer::newConnection, this, &LinuxPlatform::onActivationConnection);
    }
    return true;
}

void LinuxPlatform::onActivationConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->readAll();
            if (data.contains('\n') && m_activationHandler)
                m_activationHandler();
            socket->disconnectFromServer();
        });
    }
}

void LinuxPlatform::activateRunningLaunchers() {
    const QString own = QStringLiteral("%1.sock").arg(QCoreApplication::applicationPid());
    const QDir folder(instancesFolder());
    for (const QString& name : folder.entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files)) {
        if (name == own)
            continue;
        const QString path = folder.filePath(name);
        QLocalSocket socket;
        socket.connectToServer(path);
        if (!socket.waitForConnected(kSocketWaitMs)) {
            // Nobody listens there any more: the launcher that made it has ended.
            if (socket.error() == QLocalSocket::ConnectionRefusedError ||
                socket.error() == QLocalSocket::ServerNotFoundError)
                QFile::remove(path);
            continue;
        }
        socket.write(kActivateRequest);
        socket.waitForBytesWritten(kSocketWaitMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kSocketWaitMs);
    }
}

void LinuxPlatform::setActivationHandler(std::function<void()> handler) {
    m_activationHandler = std::move(handler);
}

QString LinuxPlatform::systemFolder() const {
    return QString();
}

bool LinuxPlatform::isFixedDrive(const QString&) const {
    return false;
}

bool LinuxPlatform::makePath(const QString& folder) {
    return QDir().mkpath(folder);
}

bool LinuxPlatform::copyFile(const QString& from, const QString& to) {
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    QFile::remove(to);
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool LinuxPlatform::writeScript(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "#!/bin/sh\n";
    for (const QString& line : lines)
        text += line.toLocal8Bit() + '\n';
    file.write(text);
    if (!file.commit())
        return false;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return true;
}

bool LinuxPlatform::startScript(const QString& path, const QString& workingFolder) {
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    if (!nice.isEmpty())
        return QProcess::startDetached(nice, {QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("/bin/sh"), path},
                                       workingFolder);
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {path}, workingFolder);
}

QString LinuxPlatform::scriptSuffix() const {
    return QStringLiteral(".sh");
}

void LinuxPlatform::notifyAssociationsChanged() {
    // Desktop entries are read afresh by the shells; there is no cache to notify.
}

int LinuxPlatform::colourDepth() const {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return 0;
    const int depth = screen->depth();
    return depth == 24 ? 32 : depth;
}

int LinuxPlatform::setColourDepth(int) {
    return kDepthChangeFailed;
}

QList<DisplayMode> LinuxPlatform::displayModes() const {
    const int depth = colourDepth();
    QList<DisplayMode> modes = xrandrModes();
    for (DisplayMode& mode : modes)
        mode.bitsPerPixel = depth;
    if (modes.isEmpty()) {
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            const QSize size = screen->size() * screen->devicePixelRatio();
            modes.append({size.width(), size.height(), depth});
        }
    }
    return modes;
}

QString LinuxPlatform::tempPath() const {
    QString path = QDir::tempPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString LinuxPlatform::newGuidText() {
    return common::NewGuidText();
}

uint32_t LinuxPlatform::tickCount() {
    return common::TickCount();
}

QString LinuxPlatform::browserCommand() const {
    const QString entry = defaultBrowserDesktopEntry();
    if (entry.isEmpty())
        return QString();
    const QString desktopFile =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry, QStandardPaths::LocateFile);
    if (desktopFile.isEmpty())
        return QString();
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("Exec="))) {
            QStringList parts = splitExec(line.mid(5));
            if (parts.isEmpty())
                return QString();
            QString program = parts.takeFirst();
            const QString found = QStandardPaths::findExecutable(program);
            if (!found.isEmpty())
                program = found;
            return u'"' + program + u'"' + (parts.isEmpty() ? QString() : u' ' + parts.join(u' '));
        }
    }
    return QString();
}

bool LinuxPlatform::openWithDefaultHandler(const QString& target) {
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

bool LinuxPlatform::isProcessRunning(qint64 processId) const {
    if (processId <= 0)
        return false;
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM)
        return false;
    // An ended child that was not reaped yet still answers; its state letter tells.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        const qsizetype close = text.lastIndexOf(')');
        if (close >= 0 && close + 2 < text.size() && text.at(close + 2) == 'Z')
            return false;
    }
    return true;
}

StartResult LinuxPlatform::startProcess(const QString& program,
                                        const QStringList& arguments,
                                        const QString& workingFolder) {
    QString executable = program;
    QStringList args = arguments;
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(program))
            return StartResult::NotFound;
        QString runner = config::SiteSettings::current().exeRunner;
        if (runner.isEmpty())
            runner = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (runner.isEmpty())
            return StartResult::NotFound;
        args.prepend(program);
        executable = runner;
    }
    if (!QFileInfo(executable).isAbsolute()) {
        const QString found = QStandardPaths::findExecutable(executable);
        if (found.isEmpty())
            return StartResult::NotFound;
        executable = found;
    } else if (!QFileInfo(executable).isExecutable()) {
        return StartResult::NotFound;
    }
    return QProcess::startDetached(executable, args, workingFolder) ? StartResult::Started : StartResult::Failed;
}

}  // namespace oru::platform
