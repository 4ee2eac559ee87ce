// Gate link over real sockets on 127.0.0.1: handshake with the development gate, packet dispatch, message boxes,
// connection status texts, packet numbering and the receive buffer cap.
#include <gtest/gtest.h>

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "config/password_codec.h"
#include "devgate/dev_gate.h"
#include "devgate/dev_gate_session.h"
#include "gate_test_support.h"
#include "gatelink/gate_text.h"
#include "support/log_capture.h"

using namespace oru;
using namespace oru::gatelink;
using namespace oru::gatelink::testing;

namespace {

// Builds the entry that EffectLog writes for a plain box; errorBox does so for the error icon.
// Both must follow the format of showMessage exactly, because tests compare whole strings.
QString box(const QString& text) {
    return QStringLiteral("box[提示信息] ") + text;
}
QString errorBox(const QString& text) {
    return QStringLiteral("box[提示信息](error) ") + text;
}

// A development gate in a temporary folder, on a free port.
struct Gate {
    // Members are destroyed in reverse order, so the gate goes before the log it writes to and the
    // folder it was given.
    QTemporaryDir folder;
    QStringList log;
    std::unique_ptr<devgate::DevGate> gate;
    quint16 port = 0;

    // The script is written before the gate is created. The checks are EXPECT because a fatal
    // assertion contains a return statement that constructors do not accept.
    explicit Gate(const QString& script = {},
                  int answerTimeoutMs = 10000,
                  const config::SiteSettings& site = config::SiteSettings::defaults()) {
        // With no script text there is no file at all, which differs from an empty file.
        if (!script.isEmpty()) {
            QFile file(folder.filePath(QStringLiteral("gate-script.txt")));
            EXPECT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(script.toUtf8());
        }
        devgate::DevGateOptions options;
        options.folder = folder.path();
        options.answerTimeoutMs = answerTimeoutMs;
        options.gate = site.gate();
        options.codec = site.codec();
        // The handler captures this, so a Gate must stay at the address where it was built.
        options.log = [this](const QString& line) { log << line; };
        gate = std::make_unique<devgate::DevGate>(options);
        port = gate->listen(0);
        EXPECT_NE(port, 0);
    }
    // Needs the whole line to match. Use loggedPrefix for lines that end in details a test does
    // not fix, such as the reason of a failed handshake.
    bool logged(const QString& what) const {
        return log.contains(QStringLiteral("gate 127.0.0.1:%1 %2").arg(port).arg(what));
    }
    bool loggedPrefix(const QString& what) const {
        const QString prefix = QStringLiteral("gate 127.0.0.1:%1 %2").arg(port).arg(what);
        for (const QString& line : log)
            if (line.startsWith(prefix))
                return true;
        return false;
    }
};

// The order in which server selection starts a connection.
void connectTo(GateLink& link, quint16 port) {
    // The old connection is closed before address and port change. expectToken comes before open,
    // so the flag is already set when the first data arrives and that data is taken as the token.
    link.markConnecting();
    link.close();
    link.setAddress(QStringLiteral("127.0.0.1"));
    link.setPort(port);
    link.expectToken();
    link.open();
}

}  // namespace

TEST(GateLinkHandshake, AnswerIsVerifiedByTheGate) {
    Gate gate;
    RecordedLink r;
    connectTo(r.link, gate.port);
    // Holds right after open(), because no events have run yet and the connection cannot have been
    // reported.
    EXPECT_TRUE(r.link.isTryConnecting());
    ASSERT_TRUE(waitUntil([&] { return gate.gate->handshakesPassed() == 1; })) << gate.log.join('\n').toStdString();
    EXPECT_TRUE(gate.logged(QStringLiteral("handshake ok (packet 0)")));
    EXPECT_FALSE(r.link.needTokenID());
    EXPECT_TRUE(r.link.isConnected());
    EXPECT_FALSE(r.link.isTryConnecting());
    // The answer went out as packet 0, so the next packet will be number 1.
    EXPECT_EQ(r.link.code(), 1);
    EXPECT_EQ(r.statuses, (QList<Status>{{TMessageType::mtNormal, QStringLiteral("服务器状态良好")}}));
    EXPECT_EQ(r.buttons, QList<bool>{true});
    EXPECT_EQ(r.link.address(), QStringLiteral("127.0.0.1"));
    EXPECT_EQ(r.link.port(), gate.port);

    // A second connection numbers its answer on from the first.
    connectTo(r.link, gate.port);
    // The count is the gate's total over both connections. The packet number is the link's and is
    // not reset by reconnecting, so this answer carries 1.
    ASSERT_TRUE(waitUntil([&] { return gate.gate->handshakesPassed() == 2; }));
    EXPECT_TRUE(gate.logged(QStringLiteral("handshake ok (packet 1)")));
}

TEST(GateLinkHandshake, LinkAndGateUseTheGateSectionTheyWereGiven) {
    config::SiteSettings other = config::SiteSettings::defaults();
    // Moves the first seven symbols to the end: the alphabet stays valid, but its symbols now
    // stand for other values.
    other.gateAlphabet = other.gateAlphabet.mid(7) + other.gateAlphabet.left(7);
    Gate gate({}, 10000, other);
    RecordedLink same(other);
    connectTo(same.link, gate.port);
    ASSERT_TRUE(waitUntil([&] { return gate.gate->handshakesPassed() == 1; })) << gate.log.join('\n').toStdString();

    // A link with the default section cannot read that gate's token.
    Gate foreign({}, 500, other);
    RecordedLink mismatched;
    connectTo(mismatched.link, foreign.port);
    ASSERT_TRUE(waitUntil([&] { return foreign.gate->handshakesFailed() == 1; }));
    EXPECT_EQ(foreign.gate->handshakesPassed(), 0);
    // The token could not be read, so the link goes on waiting for one.
    EXPECT_TRUE(mismatched.link.needTokenID());
}

TEST(GateLinkHandshake, AnswersDifferEachTimeAndOnlyTheRightTokenPasses) {
    RecordedLink r;
    const QString token = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    const config::SiteSettings site = config::SiteSettings::defaults();
    const QByteArray greeting = devgate::DevGateSession::TokenGreeting(token, site.gate(), site.codec());
    // Removes the start and end marks, as AnswerGateToken takes only the text between them. The
    // framed greeting itself is among the bad inputs below.
    const QByteArray encoded = greeting.mid(1, greeting.size() - 2);
    const auto first = r.link.AnswerGateToken(encoded);
    const auto second = r.link.AnswerGateToken(encoded);
    ASSERT_TRUE(first && second);
    // The same token gives two different answers, so a test cannot compare an answer with a fixed
    // text. CheckAnswer has to take it apart, and it must accept both.
    EXPECT_NE(*first, *second);
    QString why;
    EXPECT_TRUE(devgate::DevGateSession::CheckAnswer(token, *first, site.gate(), site.codec(), &why))
        << why.toStdString();
    EXPECT_TRUE(devgate::DevGateSession::CheckAnswer(token, *second, site.gate(), site.codec(), &why));
    // One extra character in the token is enough for the answer to be refused.
    EXPECT_FALSE(devgate::DevGateSession::CheckAnswer(token + "0", *first, site.gate(), site.codec(), &why));

    // Texts that are no token give no answer.
    for (const QByteArray& bad :
         {QByteArray(), QByteArray("#!"),
          GateEncodeText(QStringLiteral("@@ not base64 @@"), site.gateAlphabet.toLatin1()), greeting, encoded + "!#"})
        EXPECT_FALSE(r.link.AnswerGateToken(bad).has_value()) << bad.toStdString();
}

TEST(GateLinkHandshake, BadTokenGetsNoAnswerAndTheFlagStaysSet) {
    // The script makes the gate send an unusable token, and the short timeout lets the failure
    // show after half a second.
    Gate gate(QStringLiteral("token bad\n"), 500);
    RecordedLink r;
    connectTo(r.link, gate.port);
    ASSERT_TRUE(waitUntil([&] { return gate.gate->handshakesFailed() == 1; }));
    EXPECT_TRUE(gate.loggedPrefix(QStringLiteral("handshake failed: no answer")));
    // A bad token does not end the connection. No answer was sent either, so the packet number is
    // still 0.
    EXPECT_TRUE(r.link.isConnected());
    EXPECT_TRUE(r.link.needTokenID());
    EXPECT_EQ(r.link.code(), 0);
}

TEST(GateLinkHandshake, FirstReplyIsTakenWholeAsTheToken) {
    // The gate's token and a packet arrive in one read: the whole text less its ends is no token.
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    RecordedLink r;
    connectTo(r.link, server.serverPort());
    ASSERT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
    QTcpSocket* peer = server.nextPendingConnection();
    ASSERT_TRUE(peer);
    ASSERT_TRUE(waitUntil([&] { return r.link.isConnected(); }));
    const config::SiteSettings site = config::SiteSettings::defaults();
    const QByteArray greeting =
        devgate::DevGateSession::TokenGreeting(QStringLiteral("TOKEN"), site.gate(), site.codec());
    // One write holds both packets. The link removes only the first and last byte, so the marks in
    // the middle stay in the text and it cannot be read as a token.
    peer->write(greeting + messagePacket(506, 0));
    peer->flush();
    QByteArray received;
    // The result is not used: the wait is expected to run out after 500 ms, which is the time
    // allowed for a wrong answer to show up.
    waitUntil(
        [&] {
            received += peer->readAll();
            return !received.isEmpty();
        },
        500);
    EXPECT_TRUE(received.isEmpty());
    EXPECT_TRUE(r.link.needTokenID());
    // The 506 packet was used up as part of the supposed token, so its box must not appear either.
    EXPECT_TRUE(r.effects.events.isEmpty());

    // The next data is taken as the token again, and answered.
    peer->write(greeting);
    ASSERT_TRUE(waitUntil([&] {
        received += peer->readAll();
        return received.endsWith('!');
    }));
    // The failed attempt cost no packet number, so the first real answer still starts with 0.
    EXPECT_TRUE(received.startsWith("#0"));
    EXPECT_FALSE(r.link.needTokenID());
}

TEST(GateLinkPackets, ScriptedMessagesReachTheMessageBoxes) {
    // The garbage and action lines sit between real messages to show that they produce no event
    // and do not swallow the message behind them.
    Gate gate(
        QStringLiteral("# replies of the gate\n"
                       "message 506 0\n"
                       "split on\n"
                       "message 509 -3 body text\n"
                       "split off\n"
                       "garbage 300\n"
                       "action GOOD\n"
                       "delay 20\n"
                       "message 508 0\n"
                       "drop\n"));
    RecordedLink r;
    connectTo(r.link, gate.port);
    // The gate's log shows that the script has run to its drop; the link notices the closed
    // connection on its own, so that is waited for separately.
    ASSERT_TRUE(waitUntil([&] { return gate.loggedPrefix(QStringLiteral("disconnected")); }));
    ASSERT_TRUE(waitUntil([&] { return !r.link.isConnected(); }));
    EXPECT_TRUE(gate.loggedPrefix(QStringLiteral("handshake ok")));
    // The list fixes the order too: for these three idents the dialog is closed or its button
    // enabled first, and the box follows.
    EXPECT_EQ(r.effects.events, (QStringList{
                                    QStringLiteral("close change-password"),
                                    box(QStringLiteral("密码修改成功。")),
                                    QStringLiteral("enable get-back-password submit"),
                                    errorBox(QStringLiteral("答案输入不正确！！！")),
                                    QStringLiteral("close get-back-password"),
                                    box(QStringLiteral("密码找回成功。")),
                                }));
    EXPECT_EQ(r.statuses.last(), (Status{TMessageType::mtError, QStringLiteral("服务器连接断开")}));
    // Login is allowed on connecting and blocked again on the disconnect.
    EXPECT_EQ(r.buttons, (QList<bool>{true, false}));
    // The disconnect sets the flag again, so the first data of a later connection is taken as a
    // token.
    EXPECT_TRUE(r.link.needTokenID());
    EXPECT_FALSE(r.link.isTryConnecting());
}

// Feeds AppendReceived directly, without a socket, so the borders between reads are exactly those
// of the table. The boxes number counts the packets that must be recognised, wherever the cuts or
// the garbage fall.
TEST(GateLinkPackets, ReadsSplitJoinedOrAfterGarbage) {
    const QByteArray a = messagePacket(506, 0);
    const QByteArray b = messagePacket(
        508, 0, GateEncodeText(QStringLiteral("正文"), config::SiteSettings::defaults().gateAlphabet.toLatin1()));
    const QString changed = box(QStringLiteral("密码修改成功。"));
    const QString found = box(QStringLiteral("密码找回成功。"));
    const struct {
        const char* name;
        QList<QByteArray> reads;
        int boxes;
    } cases[] = {
        {"two packets in one read", {a + b}, 2},
        {"one packet over two reads", {a.left(20), a.mid(20)}, 1},
        {"split right before the end mark", {a.chopped(1), "!"}, 1},
        {"garbage without a start", {"garbage without marks", a}, 1},
        {"garbage with an end mark", {"junk!more junk", b}, 1},
        {"garbage in the same read", {"xx!yy" + a + "zz" + b}, 2},
        {"action and short packets", {"#+ACTION!#short!" + a}, 1},
        {"unknown identifier", {messagePacket(503, 0) + a}, 1},
        {"three reads", {a.left(1), a.mid(1, 30), a.mid(31) + b}, 2},
    };
    for (const auto& c : cases) {
        RecordedLink r;
        for (const QByteArray& read : c.reads)
            r.link.AppendReceived(read);
        QStringList boxes;
        // Dialog events are left out, since each 506 or 508 packet adds one of those next to its
        // box.
        for (const QString& e : r.effects.events)
            if (e.startsWith(QStringLiteral("box")))
                boxes << e;
        EXPECT_EQ(boxes.size(), c.boxes) << c.name;
        for (const QString& b : boxes)
            EXPECT_TRUE(b == changed || b == found) << c.name;
        // An end mark left in the buffer would mean that a finished packet or garbage was not
        // cleared away.
        EXPECT_FALSE(r.link.bufferStr().contains('!')) << c.name;
    }
}

TEST(GateLinkPackets, PartialPacketWaitsAcrossAReconnection) {
    RecordedLink r;
    const QByteArray a = messagePacket(506, 0);
    // The packet has 46 bytes, so 30 are only a beginning and have to stay in the buffer.
    r.link.AppendReceived(a.left(30));
    EXPECT_EQ(r.link.bufferStr(), a.left(30));
    // The disconnect must not empty the buffer: the remaining 16 bytes complete the packet, and
    // its dialog event and box appear.
    r.link.GateDisconnected();
    r.link.AppendReceived(a.mid(30));
    EXPECT_EQ(r.effects.events.size(), 2);
    EXPECT_TRUE(r.link.bufferStr().isEmpty());
}

// Ident selects the dialog and Recog the text. An unlisted Recog falls to a general text, such as
// -9 for ident 505, which also shows the number. For 504 and 505 the box comes before the dialog
// effect; for 506 to 509 it comes after.
TEST(GateLinkMessages, EveryReactionOfTheTable) {
    const struct {
        uint16_t ident;
        int32_t recog;
        QStringList events;
    } cases[] = {
        {504,
         7,
         {box(QStringLiteral(
              "您的帐号创建成功。\r请妥善保管您的帐号和密码，\r并且不要因任何原因把帐号和密码告诉任何其他人。")),
          QStringLiteral("close new-account")}},
        {505, -2, {box(QStringLiteral("此帐号名被禁止使用！")), QStringLiteral("enable new-account OK")}},
        {505,
         0,
         {box(QStringLiteral("帐号 \"hero01\" 已被其他的玩家使用了。\r请选择其它帐号名注册。")),
          QStringLiteral("enable new-account OK")}},
        {505, 1, {box(QStringLiteral("验证码输入错误，请重新输入！！！")), QStringLiteral("enable new-account OK")}},
        {505,
         -9,
         {box(QStringLiteral("帐号创建失败，请确认帐号是否包括空格、及非法字符！Code: -9")),
          QStringLiteral("enable new-account OK")}},
        {506, 3, {QStringLiteral("close change-password"), box(QStringLiteral("密码修改成功。"))}},
        {507, -2, {QStringLiteral("enable change-password submit"), box(QStringLiteral("此帐号被锁定！"))}},
        {507, -1, {QStringLiteral("enable change-password submit"), box(QStringLiteral("输入的原始密码不正确！"))}},
        {507, 0, {QStringLiteral("enable change-password submit"), box(QStringLiteral("输入的帐号不存在！！！"))}},
        {507, 2, {QStringLiteral("enable change-password submit"), box(QStringLiteral("输入的新密码长度小于四位！"))}},
        {508, -1, {QStringLiteral("close get-back-password"), box(QStringLiteral("密码找回成功。"))}},
        {509,
         -3,
         {QStringLiteral("enable get-back-password submit"), errorBox(QStringLiteral("答案输入不正确！！！"))}},
        {509,
         -2,
         {QStringLiteral("enable get-back-password submit"),
          errorBox(QStringLiteral("此帐号被锁定！！！\r请稍候三分钟再重新执行此操作。"))}},
        {509,
         -1,
         {QStringLiteral("enable get-back-password submit"), errorBox(QStringLiteral("问题答案不正确！！！"))}},
        {509,
         0,
         {QStringLiteral("enable get-back-password submit"), errorBox(QStringLiteral("输入的帐号不存在！！！"))}},
        {509, 1, {QStringLiteral("enable get-back-password submit"), errorBox(QStringLiteral("未知错误！"))}},
        {503, 0, {}},
        {510, 0, {}},
        {0, 0, {}},
    };
    for (const auto& c : cases) {
        // A new link for each case keeps the events of one from mixing with those of another.
        RecordedLink r;
        // The name is needed for ident 505 with Recog 0, whose text quotes it.
        r.link.setNewAccount(QStringLiteral("hero01"));
        // HandleGateMessage takes the content of a packet, so both marks are cut off first.
        r.link.HandleGateMessage(messagePacket(c.ident, c.recog).mid(1).chopped(1));
        EXPECT_EQ(r.effects.events, c.events) << c.ident << " " << c.recog;
        EXPECT_TRUE(r.statuses.isEmpty());
    }

    // Action packets and short packets are dropped; the body after the header is not read.
    RecordedLink r;
    // The plus sign turns a complete, valid message into an action packet, so nothing may happen
    // although it could be deciphered.
    r.link.HandleGateMessage("+" + messagePacket(506, 0).mid(1).chopped(1));
    // Keeps 43 of the 44 header symbols, one below the limit for a message.
    r.link.HandleGateMessage(messagePacket(506, 0).mid(1, 43));
    EXPECT_TRUE(r.effects.events.isEmpty());
    r.link.HandleGateMessage(messagePacket(506, 0, "%%% not gate text %%%").mid(1).chopped(1));
    EXPECT_EQ(r.effects.events.size(), 2);
}

TEST(GateLinkMessages, ServerKeyChangesTheCoderOnlyWhenItDeciphers) {
    RecordedLink r;
    const QByteArray before = r.link.messageCoder().PassWord();
    // An unusable key must leave the old password in force, because otherwise the link could no
    // longer read messages enciphered with it.
    for (const QByteArray& bad : {QByteArray(), QByteArray("not a key!"), QByteArray("QUJD")}) {
        r.link.setServerKey(bad);
        EXPECT_EQ(r.link.messageCoder().PassWord(), before) << bad.toStdString();
    }
    const config::SiteSettings site = config::SiteSettings::defaults();
    // The server key travels enciphered with the site's settings codec, so the test prepares it in
    // the same way.
    r.link.setServerKey(config::EncryptSettingsText(QStringLiteral("server-key-0042"), site.codec()).toLatin1());
    EXPECT_EQ(r.link.messageCoder().PassWord(), "server-key-0042");

    // A second coder plays the server. The key has 15 characters, so one zero byte fills it up to
    // the AES key size, and the link must do the same to read the header.
    const TMessageCoder serverCoder("server-key-0042", site.gateAlphabet.toLatin1());
    const TDefaultMessage m{-2, 507, 1, 2, 3};
    EXPECT_EQ(r.link.DecodeGateMessage(serverCoder.EncodeMessage(m)), m);
    r.link.HandleGateMessage(serverCoder.EncodeMessage(m));
    // Ident 507 with -2 gives the enabled submit button and the locked-account box.
    EXPECT_EQ(r.effects.events.size(), 2);
}

TEST(GateLinkStatus, DisconnectBeforeAndAfterConnect) {
    RecordedLink before;
    // No connection was ever made, so the status says that the server is closed. After a
    // connection that had worked, as in the second half, it says that the connection was lost.
    before.link.GateDisconnected();
    EXPECT_EQ(before.statuses, (QList<Status>{{TMessageType::mtError, QStringLiteral("服务器已关闭")}}));
    EXPECT_EQ(before.buttons, QList<bool>{false});
    EXPECT_TRUE(before.link.needTokenID());

    // With no token sent, the connection stands without a handshake. The good status therefore
    // comes from the connection itself.
    Gate gate(QStringLiteral("token none\ndelay 50\ndrop\n"));
    RecordedLink after;
    connectTo(after.link, gate.port);
    ASSERT_TRUE(waitUntil([&] { return after.statuses.size() == 2; }));
    EXPECT_EQ(after.statuses, (QList<Status>{{TMessageType::mtNormal, QStringLiteral("服务器状态良好")},
                                             {TMessageType::mtError, QStringLiteral("服务器连接断开")}}));
    EXPECT_EQ(after.buttons, (QList<bool>{true, false}));
    EXPECT_FALSE(after.link.isConnected());
    EXPECT_FALSE(after.link.isTryConnecting());
}

TEST(GateLinkStatus, ErrorCodes) {
    // A null status means that the code is handled without a word to the player. Even then the
    // buttons go off and the attempt counts as over.
    const struct {
        int code;
        const char* status;
    } cases[] = {{10038, nullptr},
                 {10060, "无法连接服务器"},
                 {10061, "无法连接服务器"},
                 {10054, "服务器连接异常"},
                 {11001, "服务器连接异常"}};
    for (const auto& c : cases) {
        RecordedLink r;
        r.link.markConnecting();
        // GateError takes the code by reference and sets it to 0 once handled, so it needs a
        // variable that can change.
        int code = c.code;
        r.link.GateError(code);
        EXPECT_EQ(code, 0);
        EXPECT_FALSE(r.link.isTryConnecting());
        EXPECT_EQ(r.buttons, QList<bool>{false});
        const QList<Status> expected =
            c.status ? QList<Status>{{TMessageType::mtError, QString::fromUtf8(c.status)}} : QList<Status>{};
        EXPECT_EQ(r.statuses, expected) << c.code;
    }

    // An error on an open link leaves FConnected alone.
    Gate gate;
    RecordedLink r;
    connectTo(r.link, gate.port);
    ASSERT_TRUE(waitUntil([&] { return r.link.isConnected(); }));
    // The connection state is left to the disconnect handling, so a reported error alone must not
    // clear it.
    int code = 10054;
    r.link.GateError(code);
    EXPECT_TRUE(r.link.isConnected());

    // Links socket errors to the numbers in the table above: refused becomes 10061 and a timeout
    // 10060, which share one status text. A close by the other side maps to 0.
    EXPECT_EQ(GateLink::ErrorCodeFor(QAbstractSocket::ConnectionRefusedError), 10061);
    EXPECT_EQ(GateLink::ErrorCodeFor(QAbstractSocket::SocketTimeoutError), 10060);
    EXPECT_EQ(GateLink::ErrorCodeFor(QAbstractSocket::OperationError), 10038);
    EXPECT_EQ(GateLink::ErrorCodeFor(QAbstractSocket::RemoteHostClosedError), 0);
}

TEST(GateLinkStatus, RefusedAndUnusableAddresses) {
    quint16 closedPort = 0;
    {
        // The probe closes at the end of this block, so the port was free a moment ago and nobody
        // listens on it now.
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    RecordedLink refused;
    connectTo(refused.link, closedPort);
    ASSERT_TRUE(waitUntil([&] { return !refused.statuses.isEmpty(); }));
    EXPECT_EQ(refused.statuses, (QList<Status>{{TMessageType::mtError, QStringLiteral("无法连接服务器")}}));
    EXPECT_FALSE(refused.link.isTryConnecting());
    EXPECT_EQ(refused.buttons, QList<bool>{false});

    // An empty address, a host name and an IPv6 address all end in the connection-error text, not
    // in the cannot-connect text of a refused port. The closed port plays no part in that
    // difference.
    for (const QString& address : {QString(), QStringLiteral("gate.example"), QStringLiteral("::1")}) {
        RecordedLink r;
        r.link.markConnecting();
        r.link.setAddress(address);
        r.link.setPort(closedPort);
        r.link.open();
        ASSERT_TRUE(waitUntil([&] { return !r.statuses.isEmpty(); }));
        EXPECT_EQ(r.statuses, (QList<Status>{{TMessageType::mtError, QStringLiteral("服务器连接异常")}}));
        EXPECT_FALSE(r.link.isTryConnecting());
    }
}

TEST(GateLinkStatus, ConnectTimeoutReportsTimedOut) {
    // A listener with a full accept queue: the kernel drops further connection requests, so they hang.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    // The port stays 0, so bind lets the kernel choose one and getsockname reads it back.
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr), 0);
    // With a backlog of 0, Linux queues a single finished connection, and accept is never called
    // to take it out.
    ASSERT_EQ(::listen(fd, 0), 0);
    socklen_t length = sizeof addr;
    ASSERT_EQ(::getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &length), 0);
    const quint16 port = ntohs(addr.sin_port);
    std::vector<std::unique_ptr<QTcpSocket>> fillers;
    // The first connection fills the queue. Later ones may hang, so the result of the wait is
    // ignored and 300 ms bounds the time spent on each.
    for (int i = 0; i < 3; ++i) {
        fillers.push_back(std::make_unique<QTcpSocket>());
        fillers.back()->connectToHost(QHostAddress::LocalHost, port);
        waitUntil([&] { return fillers.back()->state() == QAbstractSocket::ConnectedState; }, 300);
    }

    RecordedLink r;
    // Without a short limit the test would have to wait for the link's normal timeout.
    r.link.setConnectTimeout(300);
    connectTo(r.link, port);
    ASSERT_TRUE(waitUntil([&] { return !r.statuses.isEmpty(); }));
    // The text is the one for code 10060, so running out of time looks to the player like a
    // refused connection.
    EXPECT_EQ(r.statuses, (QList<Status>{{TMessageType::mtError, QStringLiteral("无法连接服务器")}}));
    EXPECT_FALSE(r.link.isConnected());
    EXPECT_FALSE(r.link.isTryConnecting());
    ::close(fd);
}

TEST(GateLinkNumbering, ElevenPacketsAcrossAReconnection) {
    QTcpServer server;
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    RecordedLink r;
    QByteArray received;
    // Waits for both ends: the server must have the connection, and the link must be active,
    // because a packet sent earlier is dropped without using up its number.
    auto acceptOne = [&] {
        EXPECT_TRUE(waitUntil([&] { return server.hasPendingConnections(); }));
        QTcpSocket* peer = server.nextPendingConnection();
        // Both connections add to the same buffer, which makes the final comparison cover the
        // numbering across the break.
        QObject::connect(peer, &QTcpSocket::readyRead, [&received, peer] { received += peer->readAll(); });
        EXPECT_TRUE(waitUntil([&] { return r.link.isActive(); }));
        return peer;
    };

    r.link.SendPacket("lost");  // not connected: nothing sent, number kept
    EXPECT_EQ(r.link.code(), 0);
    connectTo(r.link, server.serverPort());
    acceptOne();
    for (int i = 0; i < 4; ++i)
        r.link.SendPacket("p");
    // Everything has to arrive before the link closes, or packets of the first connection could be
    // missing from the comparison.
    ASSERT_TRUE(waitUntil([&] { return received.count('!') == 4; }));
    r.link.close();
    EXPECT_FALSE(r.link.isConnected());
    connectTo(r.link, server.serverPort());
    acceptOne();
    for (int i = 0; i < 7; ++i)
        r.link.SendPacket("p");
    ASSERT_TRUE(waitUntil([&] { return received.count('!') == 11; }));
    // The second connection goes on with 4. After 9 comes 1, so the eleventh packet does not reuse
    // 0.
    EXPECT_EQ(received, "#0p!#1p!#2p!#3p!#4p!#5p!#6p!#7p!#8p!#9p!#1p!");
}

TEST(GateLinkBuffer, CapHoldsUnderAFlood) {
    RecordedLink r;
    qsizetype largest = 0;
    oru::testing::LogCapture capture("oru.gate");
    // Sends 1,228,800 bytes without a packet mark, many times the cap. The buffer size is noted
    // after each read, because the final size alone could hide a peak.
    for (int i = 0; i < 300; ++i) {
        r.link.AppendReceived(QByteArray(4096, 'x'));
        largest = std::max(largest, r.link.bufferStr().size());
    }
    EXPECT_LE(largest, GateLink::kBufferCap);
    // The buffer must also be allowed to grow well past half the cap, so that long packets are not
    // thrown away too early.
    EXPECT_GT(largest, GateLink::kBufferCap / 2);
    // One warning says what goes, however long the flood lasts.
    ASSERT_EQ(capture.warnings().size(), 1);
    EXPECT_TRUE(capture.warnings()[0].contains(QLatin1String("no packet within 65536 bytes")));

    // Over the cap, what lies in front of the last packet start goes.
    const QByteArray a = messagePacket(506, 0);
    RecordedLink s;
    // 30000 bytes of garbage and 10 bytes of a packet fit below 65536. The next 40000 bring the
    // total to 70010, so the garbage goes and 40010 bytes remain.
    s.link.AppendReceived(QByteArray(30000, 'g'));
    s.link.AppendReceived(a.left(10));
    s.link.AppendReceived(QByteArray(40000, 'w'));
    EXPECT_EQ(s.link.bufferStr(), a.left(10) + QByteArray(40000, 'w'));
    // A packet start whose packet cannot end within the cap goes too.
    s.link.AppendReceived(QByteArray(30000, 'v'));
    EXPECT_TRUE(s.link.bufferStr().isEmpty());

    // Whatever was dropped, the next whole packet is still handled.
    s.link.AppendReceived("tail of the lost packet!" + a);
    EXPECT_EQ(s.effects.events.size(), 2);
    EXPECT_TRUE(s.link.bufferStr().isEmpty());
}

TEST(GateLinkBuffer, FloodOverTheSocket) {
    // Two million bytes come before the message, so it is reached only if the buffer keeps being
    // cleared on the way.
    Gate gate(QStringLiteral("flood 2000000\nmessage 506 0\n"));
    RecordedLink r;
    connectTo(r.link, gate.port);
    qsizetype largest = 0;
    ASSERT_TRUE(waitUntil(
        [&] {
            // The size is sampled each time the condition is tested, between rounds of the event
            // loop, so this sees the buffer after reads and not during them.
            largest = std::max(largest, r.link.bufferStr().size());
            return r.effects.events.size() == 2;
        },
        20000));
    EXPECT_LE(largest, GateLink::kBufferCap);
    EXPECT_TRUE(r.link.bufferStr().isEmpty());
}

TEST(GateLinkPackets, DataArrivingWhileABoxIsOpenWaitsForIt) {
    // A modal box runs an event loop, which can deliver the next read before the box is closed.
    struct NestedEffects : EffectLog {
        // Set after construction, because the recorder and the link each need to know the other.
        GateLink* link = nullptr;
        QByteArray arriving;
        void showMessage(const QString& caption, const QString& text, Icon icon) override {
            EffectLog::showMessage(caption, text, icon);
            // The exchange empties the stored packet before it is delivered. The second box
            // therefore finds nothing to send and the nesting stops there.
            if (!arriving.isEmpty())
                link->AppendReceived(std::exchange(arriving, QByteArray()));
            // Marks the moment when the box returns. If the arriving packet were handled inside
            // the first box, its events would stand in front of this entry.
            events << QStringLiteral("box closed");
        }
    };
    RecordedLink r;
    NestedEffects nested;
    nested.link = &r.link;
    nested.arriving = messagePacket(508, 0);
    // Replaces the recorder that RecordedLink installed, so the events of both boxes go to nested.
    r.link.setMessagePresenter(&nested);
    r.link.setAccountDialogs(&nested);
    r.link.AppendReceived(messagePacket(506, 0));
    // The first box is closed before anything of the second message appears, although its data
    // came in while that box was open. The empty buffer shows that the waiting packet was handled
    // without another read.
    EXPECT_EQ(nested.events,
              (QStringList{QStringLiteral("close change-password"), box(QStringLiteral("密码修改成功。")),
                           QStringLiteral("box closed"), QStringLiteral("close get-back-password"),
                           box(QStringLiteral("密码找回成功。")), QStringLiteral("box closed")}));
    EXPECT_TRUE(r.link.bufferStr().isEmpty());
}
