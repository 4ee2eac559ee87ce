// Instance locks and activation sockets on Linux.
#include "platform/linux/linux_instances.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QStandardPaths>

#include <cerrno>
#include <csignal>
#include <limits>

#include "platform/linux/activation_request.h"

namespace oru::platform {

namespace {

constexpr int kSocketWaitMs = 500;

QString defaultRuntimeFolder() {
    QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (folder.isEmpty())
        folder = QDir::tempPath();
    return folder;
}

// The launchers' sockets in the folder. Chosen by hand: a name filter would compile a regular expression at start-up.
QStringList socketNames(const QDir& folder) {
    QStringList names = folder.entryList(QDir::System | QDir::Files);
    names.removeIf([](const QString& name) { return !name.endsWith(QLatin1String(".sock")); });
    return names;
}

}  // namespace

LinuxInstances::LinuxInstances(const QString& runtimeFolder, QObject* parent)
    : QObject(parent), m_runtimeFolder(runtimeFolder.isEmpty() ? defaultRuntimeFolder() : runtimeFolder) {}

LinuxInstances::~LinuxInstances() {
    if (m_server) {
        const QString path = m_server->fullServerName();
        m_server->close();
        QFile::remove(path);
    }
    if (m_lockFd >= 0)
        ::close(m_lockFd);
}

QString LinuxInstances::instancesFolder() const {
    return m_runtimeFolder + QStringLiteral("/oru-launcher");
}

QString LinuxInstances::lockFilePath(const QString& title) const {
    // The title may hold any character, so the file is named by its digest.
    const QByteArray digest = QCryptographicHash::hash(title.toUtf8(), QCryptographicHash::Md5).toHex();
    return instancesFolder() + QStringLiteral("/_Oru_LOGIN_") + QString::fromLatin1(digest) + QStringLiteral(".lock");
}

bool LinuxInstances::acquireInstance(const QString& title) {
    QDir().mkpath(instancesFolder());
    // Close-on-exec: the game and the update script must not inherit the title.
    const QByteArray path = QFile::encodeName(lockFilePath(title));
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd >= 0) {
        int rc;
        do
            rc = ::flock(fd, LOCK_EX | LOCK_NB);
        while (rc != 0 && errno == EINTR);
        if (rc != 0) {
            const bool heldByAnother = errno == EWOULDBLOCK;
            ::close(fd);
            // Held by a live launcher; any other failure counts as no launcher running, as long as no other one
            // answers.
            if (heldByAnother)
                return false;
        } else {
            if (m_lockFd >= 0)
                ::close(m_lockFd);
            m_lockFd = fd;
        }
    }
    removeDeadSockets();

    if (!m_server) {
        m_server = new QLocalServer(this);
        m_server->setSocketOptions(QLocalServer::UserAccessOption);
        const QString path = instancesFolder() + QStringLiteral("/%1.sock").arg(QCoreApplication::applicationPid());
        QLocalServer::removeServer(path);  // a socket with our process id can only be left over from an ended one
        if (m_server->listen(path))
            connect(m_server, &QLocalServer::newConnection, this, &LinuxInstances::onActivationConnection);
    }
    return true;
}

void LinuxInstances::removeDeadSockets() const {
    const QDir folder(instancesFolder());
    for (const QString& name : socketNames(folder)) {
        bool ok = false;
        const qint64 pid = name.chopped(5).toLongLong(&ok);
        if (!ok || pid <= 0 || pid > std::numeric_limits<pid_t>::max())
            continue;
        // Only a process that no longer exists is known to be dead; a live one (or a reused id) keeps its socket.
        if (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH)
            QFile::remove(folder.filePath(name));
    }
}

void LinuxInstances::onActivationConnection() {
    while (QLocalSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        socket->setReadBufferSize(kActivationReadLimit);
        connect(socket, &QLocalSocket::readyRead, this, [this, socket] {
            const QByteArray data = socket->read(kActivationReadLimit);
            if (IsActivationRequest(data) && m_activationHandler)
                m_activationHandler();
            socket->disconnectFromServer();
        });
    }
}

void LinuxInstances::activateRunningLaunchers() {
    const QString own = QStringLiteral("%1.sock").arg(QCoreApplication::applicationPid());
    const QDir folder(instancesFolder());
    for (const QString& name : socketNames(folder)) {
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
        socket.write(ActivationRequestText());
        socket.waitForBytesWritten(kSocketWaitMs);
        socket.disconnectFromServer();
        if (socket.state() != QLocalSocket::UnconnectedState)
            socket.waitForDisconnected(kSocketWaitMs);
    }
}

void LinuxInstances::setActivationHandler(std::function<void()> handler) {
    m_activationHandler = std::move(handler);
}

}  // namespace oru::platform
