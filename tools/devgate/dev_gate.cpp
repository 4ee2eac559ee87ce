// Listening side of the development gates and the script lookup per connection.
#include "devgate/dev_gate.h"

#include <QDir>
#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include "devgate/dev_gate_session.h"

namespace oru::devgate {

DevGate::DevGate(DevGateOptions options, QObject* parent) : QObject(parent), m_options(std::move(options)) {}

DevGate::~DevGate() = default;

void DevGate::log(const QString& line) {
    if (m_options.log)
        m_options.log(line);
    emit logLine(line);
}

quint16 DevGate::listen(quint16 port, QString* error) {
    auto* server = new QTcpServer(this);
    if (!server->listen(QHostAddress::LocalHost, port)) {
        if (error)
            *error = QStringLiteral("gate 127.0.0.1:%1 cannot listen: %2").arg(port).arg(server->errorString());
        delete server;
        return 0;
    }
    m_servers.append(server);
    connect(server, &QTcpServer::newConnection, this, [this, server] { accept(server); });
    log(QStringLiteral("gate 127.0.0.1:%1 listening").arg(server->serverPort()));
    return server->serverPort();
}

QList<quint16> DevGate::ports() const {
    QList<quint16> result;
    for (const QTcpServer* server : m_servers)
        result.append(server->serverPort());
    return result;
}

void DevGate::accept(QTcpServer* server) {
    const quint16 port = server->serverPort();
    while (QTcpSocket* socket = server->nextPendingConnection()) {
        DevGateSessionConfig config;
        config.port = port;
        config.gate = m_options.gate;
        config.codec = m_options.codec;
        config.answerTimeoutMs = m_options.answerTimeoutMs;
        config.splitDelayMs = m_options.splitDelayMs;
        config.log = [this](const QString& line) { log(line); };

        // Read at every connection, so a script can be changed while the gate runs.
        if (!m_options.folder.isEmpty()) {
            const QDir dir(m_options.folder);
            QString path = dir.filePath(QStringLiteral("gate-script-%1.txt").arg(port));
            if (!QFile::exists(path))
                path = dir.filePath(QStringLiteral("gate-script.txt"));
            QFile file(path);
            if (file.open(QIODevice::ReadOnly)) {
                QString why;
                if (!ParseGateScript(QString::fromUtf8(file.readAll()), &config.script, &why))
                    log(QStringLiteral("gate 127.0.0.1:%1 ignores %2: %3").arg(port).arg(path, why));
            }
        }

        auto* session = new DevGateSession(socket, std::move(config), this);
        connect(session, &DevGateSession::handshakeChecked, this, [this, port](bool ok) {
            ++(ok ? m_passed : m_failed);
            emit handshakeChecked(port, ok);
        });
        session->start();
    }
}

}  // namespace oru::devgate
