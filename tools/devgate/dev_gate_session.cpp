// Token handshake check and script player of one development gate connection.
#include "devgate/dev_gate_session.h"

#include <QRandomGenerator>
#include <QTcpSocket>
#include <QUuid>

#include "common/hashing.h"
#include "config/password_codec.h"
#include "gatelink/gate_text.h"
#include "gatelink/message_coder.h"
#include "gatelink/packet.h"

namespace oru::devgate {
namespace {

constexpr qsizetype kMaxAnswerBytes = 64 * 1024;
constexpr qsizetype kFloodPiece = 16 * 1024;

QByteArray alphabetOf(const config::GateSettings& gate) {
    return gate.gateAlphabet.toLatin1();
}

}  // namespace

DevGateSession::DevGateSession(QTcpSocket* socket, DevGateSessionConfig config, QObject* parent)
    : QObject(parent),
      m_socket(socket),
      m_config(std::move(config)),
      m_coder(std::make_unique<gatelink::TMessageCoder>(m_config.gate.gateDefaultPassword.toLatin1(),
                                                        alphabetOf(m_config.gate))) {
    socket->setParent(this);
    connect(socket, &QTcpSocket::readyRead, this, &DevGateSession::onReadyRead);
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        log(QStringLiteral("disconnected"));
        if (m_awaitingAnswer)
            finishHandshake(false, QStringLiteral("link closed before an answer"));
        m_answerTimer.stop();
        deleteLater();
    });
    m_answerTimer.setSingleShot(true);
    connect(&m_answerTimer, &QTimer::timeout, this, [this] {
        if (m_awaitingAnswer)
            finishHandshake(false, QStringLiteral("no answer within %1 ms").arg(m_config.answerTimeoutMs));
    });
}

DevGateSession::~DevGateSession() = default;

void DevGateSession::log(const QString& text) const {
    if (m_config.log)
        m_config.log(QStringLiteral("gate 127.0.0.1:%1 %2").arg(m_config.port).arg(text));
}

QByteArray DevGateSession::TokenGreeting(const QString& token,
                                         const config::GateSettings& gate,
                                         const config::CodecPasswords& codec) {
    const QString tokenPassword = config::DecryptSettingsText(gate.gateTokenPassword, codec);
    const QString cipher = config::BlowfishEncryptText(token, tokenPassword);
    return "#" + gatelink::GateEncodeText(cipher, alphabetOf(gate)) + "!";
}

bool DevGateSession::CheckAnswer(const QString& token,
                                 const QByteArray& answer,
                                 const config::GateSettings& gate,
                                 const config::CodecPasswords& codec,
                                 QString* why) {
    bool decoded = false;
    const QString cipher = gatelink::GateDecodeText(answer, alphabetOf(gate), &decoded);
    if (!decoded) {
        *why = QStringLiteral("answer is not gate text");
        return false;
    }
    const QString digest =
        config::BlowfishDecryptText(cipher, config::DecryptSettingsText(gate.gateAnswerPassword, codec));
    const QString expected = common::MD5Fingerprint(common::MD5Fingerprint(token));
    if (digest != expected) {
        *why = QStringLiteral("answer does not match the token");
        return false;
    }
    return true;
}

void DevGateSession::start() {
    log(QStringLiteral("connected"));
    switch (m_config.script.greeting) {
        case GateScript::Greeting::Token:
            m_token = QUuid::createUuid().toString(QUuid::Id128).toUpper();
            m_awaitingAnswer = true;
            m_answerTimer.start(m_config.answerTimeoutMs);
            write(TokenGreeting(m_token, m_config.gate, m_config.codec));
            break;
        case GateScript::Greeting::Bad:
            m_awaitingAnswer = true;
            m_answerTimer.start(m_config.answerTimeoutMs);
            write("#" + gatelink::GateEncodeText(QStringLiteral("@@ not a token @@"), alphabetOf(m_config.gate)) + "!");
            break;
        case GateScript::Greeting::None:
            runSteps();
            break;
    }
}

void DevGateSession::onReadyRead() {
    if (!m_socket)
        return;
    const QByteArray data = m_socket->readAll();
    if (!m_awaitingAnswer)
        return;  // the launcher sends nothing after its answer
    m_received.append(data);
    const qsizetype start = m_received.indexOf('#');
    const qsizetype end = start < 0 ? -1 : m_received.indexOf('!', start);
    if (end < 0) {
        if (m_received.size() > kMaxAnswerBytes)
            finishHandshake(false, QStringLiteral("answer longer than %1 bytes").arg(kMaxAnswerBytes));
        return;
    }
    const QByteArray packet = m_received.mid(start + 1, end - start - 1);
    if (packet.isEmpty() || packet[0] < '0' || packet[0] > '9') {
        finishHandshake(false, QStringLiteral("answer packet carries no number"));
        return;
    }
    if (m_config.script.greeting != GateScript::Greeting::Token) {
        finishHandshake(false, QStringLiteral("answer to a greeting that was not a token"));
        return;
    }
    QString why;
    const bool ok = CheckAnswer(m_token, packet.mid(1), m_config.gate, m_config.codec, &why);
    finishHandshake(ok, ok ? QStringLiteral("(packet %1)").arg(QChar::fromLatin1(packet[0])) : why);
}

void DevGateSession::finishHandshake(bool ok, const QString& why) {
    m_awaitingAnswer = false;
    m_answerTimer.stop();
    log(ok ? QStringLiteral("handshake ok %1").arg(why) : QStringLiteral("handshake failed: %1").arg(why));
    emit handshakeChecked(ok);
    QTimer::singleShot(0, this, &DevGateSession::runSteps);
}

void DevGateSession::write(const QByteArray& bytes) {
    if (m_socket && m_socket->state() == QAbstractSocket::ConnectedState)
        m_socket->write(bytes);
}

void DevGateSession::writePacket(const QByteArray& packet) {
    if (!m_split || packet.size() < 2) {
        write(packet);
        return;
    }
    const qsizetype half = packet.size() / 2;
    write(packet.left(half));
    m_socket->flush();
    // The rest follows after a pause, so it reaches the launcher as a second read.
    QTimer::singleShot(m_config.splitDelayMs, this, [this, tail = packet.mid(half)] {
        write(tail);
        runSteps();
    });
}

void DevGateSession::runSteps() {
    const QList<GateScriptStep>& steps = m_config.script.steps;
    while (m_nextStep < steps.size() && m_socket && m_socket->state() == QAbstractSocket::ConnectedState) {
        const GateScriptStep& step = steps[m_nextStep++];
        switch (step.kind) {
            case GateScriptStep::Kind::Delay:
                QTimer::singleShot(step.number, this, &DevGateSession::runSteps);
                return;
            case GateScriptStep::Kind::Message: {
                log(QStringLiteral("sends message %1 recog %2").arg(step.message.Ident).arg(step.message.Recog));
                QByteArray packet = "#" + m_coder->EncodeMessage(step.message) +
                                    gatelink::GateEncodeText(step.body, alphabetOf(m_config.gate)) + "!";
                writePacket(packet);
                if (m_split)
                    return;  // continues once the second half is out
                break;
            }
            case GateScriptStep::Kind::Action:
                writePacket("#+" + step.text + "!");
                if (m_split)
                    return;
                break;
            case GateScriptStep::Kind::Raw:
                write(step.text);
                break;
            case GateScriptStep::Kind::Garbage: {
                QByteArray garbage(step.number, '\0');
                for (char& c : garbage) {
                    do {
                        c = static_cast<char>(QRandomGenerator::global()->bounded(256));
                    } while (c == '#' || c == '!');
                }
                log(QStringLiteral("sends %1 bytes of garbage").arg(step.number));
                write(garbage);
                break;
            }
            case GateScriptStep::Kind::Flood: {
                log(QStringLiteral("floods %1 bytes").arg(step.number));
                for (qsizetype sent = 0; sent < step.number; sent += kFloodPiece)
                    write(QByteArray(std::min<qsizetype>(kFloodPiece, step.number - sent), 'x'));
                break;
            }
            case GateScriptStep::Kind::Split:
                m_split = step.on;
                break;
            case GateScriptStep::Kind::Drop:
                log(QStringLiteral("drops the link"));
                m_socket->disconnectFromHost();
                return;
        }
    }
}

}  // namespace oru::devgate
