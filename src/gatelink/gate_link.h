// The launcher's TCP link to the selected server's login gate: connection events, token handshake, packet dispatch.
#pragma once

#include <QAbstractSocket>
#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <cstdint>
#include <functional>
#include <optional>

#include "common/message_type.h"
#include "config/site_settings.h"
#include "directory/gate_connector.h"
#include "gatelink/default_message.h"
#include "gatelink/message_coder.h"

class QTcpSocket;

namespace oru::gatelink {

class IGateAccountDialogs;
class IGateMessagePresenter;

class GateLink : public QObject, public directory::IGateConnector {
    Q_OBJECT

public:
    // The receive buffer never holds more than this; see capBuffer().
    static constexpr qsizetype kBufferCap = 64 * 1024;
    // Windows gives up a connection attempt after about 21 seconds and reports 10060; so do we.
    static constexpr int kDefaultConnectTimeoutMs = 21000;

    // Socket error codes the handlers tell apart (Windows Sockets numbering).
    static constexpr int kErrorNotSocket = 10038;
    static constexpr int kErrorTimedOut = 10060;
    static constexpr int kErrorRefused = 10061;

    // The gate section gives the alphabet, the first coder password and the enciphered handshake passwords; the
    // codec's settings password deciphers those and the server keys.
    GateLink(config::GateSettings gate, config::CodecPasswords codec, QObject* parent = nullptr);
    ~GateLink() override;

    void setMessagePresenter(IGateMessagePresenter* presenter) { m_presenter = presenter; }
    void setAccountDialogs(IGateAccountDialogs* dialogs) { m_dialogs = dialogs; }
    void setConnectTimeout(int milliseconds) { m_connectTimeoutMs = milliseconds; }
    // The account name of the last account request, quoted by the "name taken" box.
    void setNewAccount(const QString& account) { m_newAccount = account; }

    // directory::IGateConnector
    bool isConnected() const override { return m_connected; }
    bool isTryConnecting() const override { return m_tryConnecting; }
    QString address() const override { return m_address; }
    int port() const override { return m_port; }
    void markConnecting() override;
    void expectToken() override { m_needTokenId = true; }
    void close() override;
    void setAddress(const QString& address) override { m_address = address; }
    void setPort(int port) override { m_port = port; }
    void setServerKey(const QByteArray& key) override;
    void open() override;

    bool needTokenID() const { return m_needTokenId; }
    const QByteArray& bufferStr() const { return m_bufferStr; }
    uint8_t code() const { return m_code; }
    // The socket is connected, so packets can be sent.
    bool isActive() const;
    const TMessageCoder& messageCoder() const { return m_messageCoder; }

    // Deciphers the key with the settings codec; a non-empty result becomes the coder's password.
    void SetServerKey(const QString& key);
    TDefaultMessage DecodeGateMessage(QByteArrayView text) const;
    // Sends "#" + m_code + payload + "!" and advances m_code, only while the socket is connected.
    void SendPacket(const QByteArray& payload);
    // The answer to an encoded token, or nothing when the token cannot be decoded or deciphered.
    std::optional<QByteArray> AnswerGateToken(const QByteArray& encodedToken) const;
    void HandleGateMessage(const QByteArray& content);

    // Socket event handlers.
    void GateConnected();
    void GateDisconnected();
    // Clears errorCode so the socket reports nothing further.
    void GateError(int& errorCode);
    void GateRead();
    // The packet half of GateRead for data already received: append, dispatch every complete packet, cap.
    void AppendReceived(const QByteArray& data);

    // The Windows Sockets code a socket error stands for; 0 for errors the disconnect handler covers.
    static int ErrorCodeFor(QAbstractSocket::SocketError error);

signals:
    // A status text in the style of its type.
    void status(oru::TMessageType type, const QString& text);
    void loginButtonsEnabled(bool enabled);

private:
    void print(TMessageType type, const QString& text);
    void enableLoginButtons(bool enable);
    void showMessage(const QString& text, bool errorIcon) const;
    void onSocketError(QAbstractSocket::SocketError error);
    void reportError(int code);
    void capBuffer();

    config::GateSettings m_gateSettings;
    config::CodecPasswords m_codec;
    QTcpSocket* m_clientSocket;    // FClientSocket
    TMessageCoder m_messageCoder;  // GateMessageCoder
    bool m_connected = false;      // FConnected
    bool m_tryConnecting = false;  // FTryConnecting
    bool m_needTokenId = true;     // FNeedTokenID
    QByteArray m_bufferStr;        // FBufferStr
    QString m_newAccount;          // FNewAccount
    uint8_t m_code = 0;            // FCode

    QString m_address;
    int m_port = 0;
    QTimer m_connectTimer;
    int m_connectTimeoutMs = kDefaultConnectTimeoutMs;
    bool m_dispatching = false;
    qsizetype m_consumed = 0;     // bytes of m_bufferStr the running dispatch loop has taken
    bool m_dropReported = false;  // once per connection: a flood must not flood the log too
    int m_openSerial = 0;

    IGateMessagePresenter* m_presenter = nullptr;
    IGateAccountDialogs* m_dialogs = nullptr;
};

}  // namespace oru::gatelink
