// One connection to a development gate: greets with a token, checks the answer, then plays the script.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "config/site_settings.h"
#include "devgate/gate_script.h"

class QTcpSocket;

namespace oru::gatelink {
class TMessageCoder;
}

namespace oru::devgate {

struct DevGateSessionConfig {
    quint16 port = 0;
    GateScript script;
    config::GateSettings gate;
    config::CodecPasswords codec;
    int answerTimeoutMs = 10000;
    int splitDelayMs = 50;
    std::function<void(const QString&)> log;
};

class DevGateSession : public QObject {
    Q_OBJECT

public:
    // Takes over the socket (reparented to the session); the session deletes itself when the link ends.
    DevGateSession(QTcpSocket* socket, DevGateSessionConfig config, QObject* parent = nullptr);
    ~DevGateSession() override;

    void start();

    // What the launcher must answer for a token: the gate-encoded, enciphered double fingerprint is checked
    // by deciphering it back to the fingerprint.
    static bool CheckAnswer(const QString& token,
                            const QByteArray& answer,
                            const config::GateSettings& gate,
                            const config::CodecPasswords& codec,
                            QString* why);
    // A fresh token and the greeting that carries it.
    static QByteArray TokenGreeting(const QString& token,
                                    const config::GateSettings& gate,
                                    const config::CodecPasswords& codec);

signals:
    void handshakeChecked(bool ok);

private:
    void log(const QString& text) const;
    void onReadyRead();
    void finishHandshake(bool ok, const QString& why);
    void runSteps();
    void writePacket(const QByteArray& packet);
    void write(const QByteArray& bytes);

    QPointer<QTcpSocket> m_socket;
    DevGateSessionConfig m_config;
    std::unique_ptr<gatelink::TMessageCoder> m_coder;
    QString m_token;
    QByteArray m_received;
    bool m_awaitingAnswer = false;
    bool m_split = false;
    int m_nextStep = 0;
    QTimer m_answerTimer;
};

}  // namespace oru::devgate
