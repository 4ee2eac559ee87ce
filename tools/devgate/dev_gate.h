// Development login gates on 127.0.0.1: one listening port per gate, each connection greeted with a token.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <functional>

#include "config/site_settings.h"

class QTcpServer;

namespace oru::devgate {

struct DevGateOptions {
    // Where gate-script.txt / gate-script-PORT.txt are looked up; empty for no scripts.
    QString folder;
    // Every log line ("gate 127.0.0.1:PORT ..."); oru-devserver prints them on stdout.
    std::function<void(const QString&)> log;
    // The site's gate section (alphabet, coder password, handshake passwords) and the codec passwords that
    // decipher its handshake passwords.
    config::GateSettings gate = config::SiteSettings::defaults();
    config::CodecPasswords codec = config::SiteSettings::defaults();
    int answerTimeoutMs = 10000;
    int splitDelayMs = 50;
};

class DevGate : public QObject {
    Q_OBJECT

public:
    explicit DevGate(DevGateOptions options, QObject* parent = nullptr);
    ~DevGate() override;

    // Listens on 127.0.0.1:port (0 picks a free port). Returns the port, or 0 with *error set.
    quint16 listen(quint16 port, QString* error = nullptr);
    QList<quint16> ports() const;

    int handshakesPassed() const { return m_passed; }
    int handshakesFailed() const { return m_failed; }

signals:
    void logLine(const QString& line);
    void handshakeChecked(quint16 port, bool ok);

private:
    void log(const QString& line);
    void accept(QTcpServer* server);

    DevGateOptions m_options;
    QList<QTcpServer*> m_servers;
    int m_passed = 0;
    int m_failed = 0;
};

}  // namespace oru::devgate
