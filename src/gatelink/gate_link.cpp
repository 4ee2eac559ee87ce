// Connection handlers, token answer and message dispatch of the login gate link.
#include "gatelink/gate_link.h"

#include <QHostAddress>
#include <QTcpSocket>

#include "common/ansi.h"
#include "common/base64.h"
#include "common/hashing.h"
#include "config/password_codec.h"
#include "gatelink/gate_account_dialogs.h"
#include "gatelink/gate_log.h"
#include "gatelink/gate_message_presenter.h"
#include "gatelink/gate_text.h"
#include "gatelink/packet.h"

namespace oru::gatelink {
namespace {

// An address a socket cannot connect to (Windows Sockets numbering).
constexpr int kErrorAddressNotAvailable = 10049;

const QString kCaption = QStringLiteral("提示信息");

}  // namespace

// The message coder is built from m_gateSettings, not from the parameter, which has been moved
// from by then. Members initialise in declaration order, so m_gateSettings must stay declared
// ahead of m_messageCoder.
GateLink::GateLink(config::GateSettings gate, config::CodecPasswords codec, QObject* parent)
    : QObject(parent),
      m_gateSettings(std::move(gate)),
      m_codec(std::move(codec)),
      m_clientSocket(new QTcpSocket(this)),
      m_messageCoder(m_gateSettings.gateDefaultPassword.toLatin1(), m_gateSettings.gateAlphabet.toLatin1()) {
    // The socket's own buffer is bounded too, so a flood waits in the kernel rather than in memory.
    m_clientSocket->setReadBufferSize(kBufferCap);
    connect(m_clientSocket, &QTcpSocket::connected, this, &GateLink::GateConnected);
    connect(m_clientSocket, &QTcpSocket::disconnected, this, &GateLink::GateDisconnected);
    connect(m_clientSocket, &QTcpSocket::errorOccurred, this, &GateLink::onSocketError);
    connect(m_clientSocket, &QTcpSocket::readyRead, this, &GateLink::GateRead);

    m_connectTimer.setSingleShot(true);
    connect(&m_connectTimer, &QTimer::timeout, this, [this] {
        // A timeout that arrives when the connection has just been made must not tear it down.
        // Otherwise the attempt is aborted and reported here, because abort() raises no socket
        // error itself.
        if (m_clientSocket->state() == QAbstractSocket::ConnectedState)
            return;
        m_clientSocket->abort();
        reportError(kErrorTimedOut);
    });
}

GateLink::~GateLink() {
    // Closing at the end of the run must not reach status lines or buttons that are being torn down.
    m_clientSocket->disconnect(this);
    m_clientSocket->abort();
}

// Sets the flags only. open() does not touch them itself, so the caller marks the attempt
// separately.
void GateLink::markConnecting() {
    m_tryConnecting = true;
    m_connected = false;
}

// Raising the serial cancels an address failure that open() has queued but not yet reported.
// Aborting an established connection still runs GateDisconnected, with its status line and
// disabled buttons.
void GateLink::close() {
    m_connectTimer.stop();
    ++m_openSerial;
    m_clientSocket->abort();
}

// Starts a fresh attempt, dropping whatever the socket was doing. Success arrives through
// GateConnected and failure through reportError, in the unusable address case only after this
// method has returned.
void GateLink::open() {
    m_connectTimer.stop();
    const int serial = ++m_openSerial;
    if (m_clientSocket->state() != QAbstractSocket::UnconnectedState)
        m_clientSocket->abort();
    QHostAddress host;
    // setAddress() refuses host names, and the protocol test refuses IPv6 literals. The port range
    // keeps the cast to quint16 below exact: 70000 would turn into 4464.
    const bool usable =
        host.setAddress(m_address) && host.protocol() == QAbstractSocket::IPv4Protocol && m_port > 0 && m_port <= 65535;
    if (!usable) {
        // No name lookup here: selection hands over a dotted address, and anything else fails like a bad connect.
        QTimer::singleShot(0, this, [this, serial] {
            // If open() or close() ran in the meantime, the serial has moved on, say from 3 to 4,
            // and this failure belongs to an abandoned attempt.
            if (serial == m_openSerial)
                reportError(kErrorAddressNotAvailable);
        });
        return;
    }
    qCDebug(lcGate) << "connecting to" << m_address << m_port;
    m_clientSocket->connectToHost(host, static_cast<quint16>(m_port));
    // With a timeout of 0 or less no timer runs, and only the socket's own events end the attempt.
    if (m_connectTimeoutMs > 0)
        m_connectTimer.start(m_connectTimeoutMs);
}

bool GateLink::isActive() const {
    return m_clientSocket->state() == QAbstractSocket::ConnectedState;
}

void GateLink::setServerKey(const QByteArray& key) {
    SetServerKey(common::fromAnsi(key));
}

// The key arrives enciphered. When it deciphers to nothing, the coder keeps its present password,
// which is the default from the settings until a key has been accepted.
void GateLink::SetServerKey(const QString& key) {
    const QString password = config::DecryptSettingsText(key, m_codec);
    if (!password.isEmpty())
        m_messageCoder.setPassWord(common::toAnsi(password));
}

// A text that decodes to fewer than 12 bytes leaves the missing fields 0; an Ident of 0 is then
// ignored by HandleGateMessage.
TDefaultMessage GateLink::DecodeGateMessage(QByteArrayView text) const {
    return TDefaultMessage::fromBytes(m_messageCoder.DecodeMessage(text));
}

// Without an established connection the payload is dropped, not queued, and the packet code stays
// as it is. The code advances only after a packet has been formatted with it.
void GateLink::SendPacket(const QByteArray& payload) {
    if (!isActive())
        return;
    m_clientSocket->write(FormatPacket(m_code, payload));
    m_code = NextPacketCode(m_code);
}

// Works out the reply to the gate's token without sending it or changing any state. The token is
// decoded, decrypted with one password, hashed twice with MD5, encrypted with another password and
// encoded again; a failed step gives nullopt, which GateRead takes as no answer.
std::optional<QByteArray> GateLink::AnswerGateToken(const QByteArray& encodedToken) const {
    if (encodedToken.isEmpty())
        return std::nullopt;
    bool decoded = false;
    const QString token = GateDecodeText(encodedToken, m_gateSettings.gateAlphabet.toLatin1(), &decoded);
    bool base64 = false;
    // The decoded bytes are not used; the call only checks that the token is valid Base64 before
    // it is decrypted.
    common::Base64Decode(token, &base64);
    if (!decoded || !base64 || token.isEmpty())
        return std::nullopt;

    // Both passwords are stored enciphered in the settings and are deciphered for each answer. If
    // either comes out empty, no answer is made.
    const QString tokenPassword = config::DecryptSettingsText(m_gateSettings.gateTokenPassword, m_codec);
    const QString answerPassword = config::DecryptSettingsText(m_gateSettings.gateAnswerPassword, m_codec);
    if (tokenPassword.isEmpty() || answerPassword.isEmpty())
        return std::nullopt;
    const QString plainToken = config::BlowfishDecryptText(token, tokenPassword);
    if (plainToken.isEmpty())
        return std::nullopt;
    const QString digest = common::MD5Fingerprint(common::MD5Fingerprint(plainToken));
    const QString cipher = config::BlowfishEncryptText(digest, answerPassword);
    if (cipher.isEmpty())
        return std::nullopt;
    return GateEncodeText(cipher, m_gateSettings.gateAlphabet.toLatin1());
}

// Acts on account replies only: 504, 506 and 508 report success and close their dialog, while 505,
// 507 and 509 report failure and enable its button again so the player can retry. Other idents are
// ignored. The dialogs may be unbound, so each use tests the pointer.
void GateLink::HandleGateMessage(const QByteArray& content) {
    if (PacketKindOf(content) != PacketKind::Message)
        return;
    // first() requires content to hold at least kMessageHeaderLength bytes. That length counts
    // encoded characters, not the 12 bytes they decode to.
    const TDefaultMessage msg = DecodeGateMessage(QByteArrayView(content).first(kMessageHeaderLength));
    switch (msg.Ident) {
        case 504:
            showMessage(QStringLiteral("您的帐号创建成功。\r请妥善保管您的帐号和密码，\r"
                                       "并且不要因任何原因把帐号和密码告诉任何其他人。"),
                        false);
            if (m_dialogs)
                m_dialogs->closeNewAccount();
            break;
        case 505:
            // In the failure replies Recog carries the reason as a signed number, so the negative
            // cases depend on the header reading it as int32_t. The same value has a different
            // text under each ident.
            switch (msg.Recog) {
                case -2:
                    showMessage(QStringLiteral("此帐号名被禁止使用！"), false);
                    break;
                case 0:
                    showMessage(QStringLiteral("帐号 \"") + m_newAccount +
                                    QStringLiteral("\" 已被其他的玩家使用了。\r请选择其它帐号名注册。"),
                                false);
                    break;
                case 1:
                    showMessage(QStringLiteral("验证码输入错误，请重新输入！！！"), false);
                    break;
                default:
                    showMessage(QStringLiteral("帐号创建失败，请确认帐号是否包括空格、及非法字符！Code: ") +
                                    QString::number(msg.Recog),
                                false);
                    break;
            }
            if (m_dialogs)
                m_dialogs->enableNewAccountOk();
            break;
        case 506:
            if (m_dialogs)
                m_dialogs->closeChangePassword();
            showMessage(QStringLiteral("密码修改成功。"), false);
            break;
        case 507:
            if (m_dialogs)
                m_dialogs->enableChangePasswordSubmit();
            switch (msg.Recog) {
                case -2:
                    showMessage(QStringLiteral("此帐号被锁定！"), false);
                    break;
                case -1:
                    showMessage(QStringLiteral("输入的原始密码不正确！"), false);
                    break;
                case 0:
                    showMessage(QStringLiteral("输入的帐号不存在！！！"), false);
                    break;
                default:
                    showMessage(QStringLiteral("输入的新密码长度小于四位！"), false);
                    break;
            }
            break;
        case 508:
            if (m_dialogs)
                m_dialogs->closeGetBackPassword();
            showMessage(QStringLiteral("密码找回成功。"), false);
            break;
        case 509:
            if (m_dialogs)
                m_dialogs->enableGetBackPasswordSubmit();
            switch (msg.Recog) {
                case -3:
                    showMessage(QStringLiteral("答案输入不正确！！！"), true);
                    break;
                case -2:
                    showMessage(QStringLiteral("此帐号被锁定！！！\r请稍候三分钟再重新执行此操作。"), true);
                    break;
                case -1:
                    showMessage(QStringLiteral("问题答案不正确！！！"), true);
                    break;
                case 0:
                    showMessage(QStringLiteral("输入的帐号不存在！！！"), true);
                    break;
                default:
                    showMessage(QStringLiteral("未知错误！"), true);
                    break;
            }
            break;
        default:
            break;
    }
}

void GateLink::GateConnected() {
    // The signal is ignored if the socket has already left the connected state, so the buttons are
    // not enabled for a dead connection.
    if (m_clientSocket->state() != QAbstractSocket::ConnectedState)
        return;
    m_connectTimer.stop();
    m_connected = true;
    m_tryConnecting = false;
    // Allows capBuffer one new warning for this connection.
    m_dropReported = false;
    qCDebug(lcGate) << "connected to" << m_address << m_port;
    print(TMessageType::mtNormal, QStringLiteral("服务器状态良好"));
    enableLoginButtons(true);
}

void GateLink::GateDisconnected() {
    m_connectTimer.stop();
    qCDebug(lcGate) << "disconnected from" << m_address << m_port << (m_connected ? "after a connection" : "");
    // m_connected still tells whether a connection had been established, which selects the text,
    // so it must be cleared after this line.
    print(TMessageType::mtError, m_connected ? QStringLiteral("服务器连接断开") : QStringLiteral("服务器已关闭"));
    m_connected = false;
    m_tryConnecting = false;
    // The next connection starts with a token again, so its first data must go to AnswerGateToken
    // rather than to the packet buffer.
    m_needTokenId = true;
    enableLoginButtons(false);
}

// Takes the code by reference and sets it to 0 to mark it handled. m_connected is left alone, so a
// disconnect event that follows can still tell a lost connection from one never made.
void GateLink::GateError(int& errorCode) {
    m_tryConnecting = false;
    qCWarning(lcGate) << "gate" << m_address << m_port << "failed with socket error" << errorCode;
    // This code gets no status line, though the buttons are disabled all the same.
    if (errorCode != kErrorNotSocket) {
        const bool unreachable = errorCode == kErrorTimedOut || errorCode == kErrorRefused;
        print(TMessageType::mtError, unreachable ? QStringLiteral("无法连接服务器") : QStringLiteral("服务器连接异常"));
    }
    enableLoginButtons(false);
    errorCode = 0;
}

void GateLink::GateRead() {
    const QByteArray text = m_clientSocket->readAll();
    // Once the token has been answered, everything received is packet data. Before that, nothing
    // enters the packet buffer.
    if (!m_needTokenId) {
        AppendReceived(text);
        return;
    }
    // The whole first reply, less its first and last characters, is the token; a bad one leaves the flag set.
    if (text.size() < 2)
        return;
    const std::optional<QByteArray> answer = AnswerGateToken(text.mid(1, text.size() - 2));
    if (!answer)
        return;
    SendPacket(*answer);
    m_needTokenId = false;
}

// Collects received bytes and dispatches every complete packet. It can be re-entered: a message
// box shown by HandleGateMessage runs an event loop, which may call GateRead again. The inner call
// only appends, so packets are handled one at a time and in order.
void GateLink::AppendReceived(const QByteArray& data) {
    m_bufferStr.append(data);
    if (m_dispatching) {
        // A message box's event loop delivered more data; the loop below continues with it.
        if (m_bufferStr.size() - m_consumed > kBufferCap) {
            // Removing the consumed bytes shifts the buffer, so the offset has to return to 0 with
            // it; the outer loop reads the member afresh and carries on at the right place.
            m_bufferStr.remove(0, m_consumed);
            m_consumed = 0;
            capBuffer();
        }
        return;
    }
    m_dispatching = true;
    m_consumed = 0;
    // Consumed bytes stay in front until the loop ends. With 10 bytes and a restStart of 6,
    // m_consumed becomes 6; if the last 4 hold no "!", the loop stops and they wait for more data.
    while (m_bufferStr.size() - m_consumed >= 2 && m_bufferStr.indexOf('!', m_consumed) >= 0) {
        const PacketSplit split = ExtractPacketAt(QByteArrayView(m_bufferStr).sliced(m_consumed));
        // A copy is needed because the split is a view into m_bufferStr, which a nested call may
        // reallocate while the packet is handled.
        const QByteArray content = split.content.toByteArray();
        // Advance before handling, so a nested call that trims the buffer counts this packet as
        // taken.
        m_consumed += split.restStart;
        if (!content.isEmpty())
            HandleGateMessage(content);
    }
    m_bufferStr.remove(0, m_consumed);
    m_consumed = 0;
    capBuffer();
    m_dispatching = false;
}

// On return the buffer holds at most kBufferCap bytes. Callers remove the consumed part and zero
// m_consumed first, since the cut here would make any other offset wrong.
void GateLink::capBuffer() {
    if (m_bufferStr.size() <= kBufferCap)
        return;
    // Only a "#" can start a packet, so everything in front of the last one is dropped; a packet that is
    // still longer than the cap can never be taken, and goes too.
    const qsizetype lastStart = m_bufferStr.lastIndexOf('#');
    if (lastStart < 0 || m_bufferStr.size() - lastStart > kBufferCap)
        m_bufferStr.clear();
    else
        m_bufferStr.remove(0, lastStart);
    // One warning per connection is enough; a steady stream of such data would otherwise fill the
    // log.
    if (!m_dropReported) {
        m_dropReported = true;
        qCWarning(lcGate).noquote() << "the gate sends data that makes no packet within" << kBufferCap
                                    << "bytes; it is dropped";
    }
}

// Translates Qt's errors to Windows Sockets numbers, which GateError compares and logs. Only the
// refused, timed out and not-a-socket codes change what the player sees; the others share one
// text.
int GateLink::ErrorCodeFor(QAbstractSocket::SocketError error) {
    switch (error) {
        case QAbstractSocket::ConnectionRefusedError:
            return kErrorRefused;
        case QAbstractSocket::SocketTimeoutError:
            return kErrorTimedOut;
        case QAbstractSocket::OperationError:
            return kErrorNotSocket;
        case QAbstractSocket::RemoteHostClosedError:
            return 0;  // the disconnect event reports it
        case QAbstractSocket::HostNotFoundError:
            return 11001;
        case QAbstractSocket::SocketAccessError:
            return 10013;
        case QAbstractSocket::SocketResourceError:
            return 10055;
        case QAbstractSocket::AddressInUseError:
            return 10048;
        case QAbstractSocket::SocketAddressNotAvailableError:
            return kErrorAddressNotAvailable;
        case QAbstractSocket::UnsupportedSocketOperationError:
            return 10045;
        case QAbstractSocket::NetworkError:
            return 10054;
        default:
            return 10022;
    }
}

void GateLink::onSocketError(QAbstractSocket::SocketError error) {
    const int code = ErrorCodeFor(error);
    // 0 means that nothing is to be reported here, so a remote close gives one status line, from
    // GateDisconnected, instead of two.
    if (code == 0)
        return;
    // If the socket is still connected, GateConnected has already stopped the timer.
    if (m_clientSocket->state() != QAbstractSocket::ConnectedState)
        m_connectTimer.stop();
    reportError(code);
}

// The by-value parameter gives GateError a variable to reset, so the caller's code is unaffected.
void GateLink::reportError(int code) {
    GateError(code);
}

void GateLink::print(TMessageType type, const QString& text) {
    emit status(type, text);
}

void GateLink::enableLoginButtons(bool enable) {
    emit loginButtonsEnabled(enable);
}

// Without a presenter the text is dropped. With one, the call may not return until the player
// closes the box, and more gate data can arrive meanwhile.
void GateLink::showMessage(const QString& text, bool errorIcon) const {
    if (m_presenter)
        m_presenter->showMessage(kCaption, text,
                                 errorIcon ? IGateMessagePresenter::Icon::Error : IGateMessagePresenter::Icon::None);
}

}  // namespace oru::gatelink
