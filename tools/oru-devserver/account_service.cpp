// The account service stand-in.
#include "account_service.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <QTimer>
#include <algorithm>
#include <memory>

#include "account_check.h"
#include "idle_limit.h"

namespace oru::devserver {

namespace {

constexpr qsizetype kMaxHead = 16 * 1024;
// Bounds a request body and also the bytes read from a reply script.
constexpr qsizetype kMaxBody = 1024 * 1024;
constexpr int kIdleMs = 10000;
// Must stay equal to the constant of the same name in account_registry.cpp, or sign-in and
// registration by phone would want different codes.
constexpr char kPhoneCode[] = "123456";
constexpr qsizetype kMaxScanKey = 64;
// Page keys come from request paths, so this and the key length together bound what m_scanPages
// can hold.
constexpr qsizetype kMaxScanPages = 1000;
constexpr char kScanPrefix[] = "/scan/";

// Computed from the arguments alone, so login and add_small describe the same sub-account: "bob"
// and 1 give bob_1 with small id 20001. The id and small token depend on n only and are shared
// between users.
QJsonObject subAccount(const QString& user, int n) {
    return {{QStringLiteral("nickname"), QStringLiteral("%1的小号%2").arg(user).arg(n)},
            {QStringLiteral("username"), QStringLiteral("%1_%2").arg(user).arg(n)},
            {QStringLiteral("small_id"), QString::number(20000 + n)},
            {QStringLiteral("small_token"), QStringLiteral("small-token-%1").arg(n)}};
}

QByteArray loginAnswer(const AccountCheck& check, const AccountRegistry& registry) {
    const QString user = check.value(QStringLiteral("username"));
    // The event decides what "password" means: for "phone" it is the SMS code and the registry is
    // not asked, otherwise it is the account's password.
    const bool byPhone = check.ext.value(QStringLiteral("event")).toString() == QLatin1String("phone");
    const QString password = check.value(QStringLiteral("password"));
    // The empty user is refused first, since passwordMatches() would accept an empty name with an
    // empty password.
    const bool accepted =
        !user.isEmpty() && (byPhone ? password == QLatin1String(kPhoneCode) : registry.passwordMatches(user, password));
    if (!accepted)
        return AccountReplyBody(byPhone ? QStringLiteral("验证码错误") : QStringLiteral("账号或密码错误"),
                                QJsonValue::Null);
    const QJsonObject ext{{QStringLiteral("uid"), QStringLiteral("u-") + user},
                          {QStringLiteral("username"), user},
                          {QStringLiteral("extra_param"), QString()},
                          {QStringLiteral("user_birthday"), QStringLiteral("2000-01-01")},
                          {QStringLiteral("user_certification"), QStringLiteral("1")},
                          {QStringLiteral("small_list"), QJsonArray{subAccount(user, 1), subAccount(user, 2)}}};
    // The ids are the same for every user; the tokens and ext carry the name that tells users
    // apart.
    const QJsonObject data{{QStringLiteral("user_id"), QStringLiteral("10001")},
                           {QStringLiteral("original_user_id"), QStringLiteral("10001")},
                           {QStringLiteral("token"), QStringLiteral("token-") + user},
                           {QStringLiteral("user_token"), QStringLiteral("user-token-") + user},
                           {QStringLiteral("is_real"), 1},
                           {QStringLiteral("ext"), ext}};
    return AccountReplyBody(QStringLiteral("登录成功"), data);
}

}  // namespace

// Chooses by endpoint name and does not look at the signature or at check.problem, so the caller
// must pass a request that has been checked.
QByteArray BuiltInAccountAnswer(const AccountCheck& check, AccountRegistry& registry) {
    const QString& endpoint = check.endpoint;
    if (endpoint == QLatin1String("login"))
        return loginAnswer(check, registry);
    if (endpoint == QLatin1String("reg"))
        return registry.registerAccount(check);
    if (endpoint == QLatin1String("edit_user"))
        return registry.changePassword(check);
    if (endpoint == QLatin1String("bind_name"))
        return registry.bindName(check);
    // The small id is echoed as sent, so 20001 gives game-token-20001; it is not compared with the
    // ids handed out by subAccount() or the registry.
    if (endpoint == QLatin1String("sec_login")) {
        const QString smallId = check.value(QStringLiteral("small_id"));
        return AccountReplyBody(
            QStringLiteral("登录成功"),
            QJsonObject{{QStringLiteral("token"), QStringLiteral("game-token-") + smallId},
                        {QStringLiteral("ext"), QJsonObject{{QStringLiteral("small_id"), smallId}}}});
    }
    // No message goes out: the code to enter afterwards is the fixed kPhoneCode.
    if (endpoint == QLatin1String("phone_code"))
        return AccountReplyBody(
            QStringLiteral("发送成功"),
            QJsonObject{{QStringLiteral("sessionid"), QStringLiteral("session-1")},
                        {QStringLiteral("token"), QStringLiteral("sms-token-1")},
                        {QStringLiteral("code_type"), check.ext.value(QStringLiteral("code_type"))}});
    // Nothing is stored, so a later login still lists two sub-accounts, not the three returned
    // here.
    if (endpoint == QLatin1String("add_small")) {
        const QString user = check.value(QStringLiteral("username"));
        return AccountReplyBody(QStringLiteral("添加成功"),
                                QJsonArray{subAccount(user, 1), subAccount(user, 2), subAccount(user, 3)});
    }
    // An endpoint without a rule of its own succeeds with an empty data object.
    return AccountReplyBody(QStringLiteral("操作成功"), QJsonObject{});
}

AccountService::AccountService(QString folder, QString signKey, QObject* parent)
    : QObject(parent), m_folder(std::move(folder)), m_signKey(std::move(signKey)) {
    connect(&m_server, &QTcpServer::newConnection, this, &AccountService::onNewConnection);
}

bool AccountService::listen(quint16 port) {
    // Bound to the loopback address; port 0 lets the system pick a free port, which baseUrl() then
    // reports.
    return m_server.listen(QHostAddress::LocalHost, port);
}

QString AccountService::baseUrl() const {
    // Meaningful once listen() has succeeded; until then serverPort() is 0.
    return QStringLiteral("http://127.0.0.1:%1").arg(m_server.serverPort());
}

QByteArray AccountService::answer(const AccountCheck& check) {
    // Read at each request, so a test can change the script between two requests.
    QFile script(QDir(m_folder).filePath(QStringLiteral("account/%1.json").arg(check.endpoint)));
    // A script wins over every built-in rule, so a scripted endpoint changes neither the registry
    // nor the scan state. The text is not parsed, which lets a script serve malformed JSON, and
    // the size limit applies before "{{base}}" is replaced.
    if (script.open(QIODevice::ReadOnly))
        return script.read(kMaxBody).replace("{{base}}", baseUrl().toUtf8());
    if (check.endpoint == QLatin1String("get_third_login_url"))
        return scanLoginUrl(check);
    if (check.endpoint == QLatin1String("get_third_login_result"))
        return scanLoginResult(check);
    return BuiltInAccountAnswer(check, m_registry);
}

// First step of a scan login: it hands out a key and a page address. scanPage() counts the
// openings of that page, and scanLoginResult() compares the count at each poll.
QByteArray AccountService::scanLoginUrl(const AccountCheck& check) {
    const QString kind = check.value(QStringLiteral("third_login_type"));
    if (kind != QLatin1String("qq") && kind != QLatin1String("weixin"))
        return AccountReplyBody(QStringLiteral("不支持的登录方式"), QJsonValue::Null);
    // Both kinds share one counter, so keys do not repeat within a run: qq-1 may be followed by
    // weixin-2.
    const QString key = QStringLiteral("%1-%2").arg(kind).arg(++m_scanLogins);
    // At the limit the key is returned but not stored, and scanPage() then answers 404 for it.
    if (m_scanPages.size() < kMaxScanPages)
        m_scanPages.insert(key, 0);
    return AccountReplyBody(QStringLiteral("获取成功"), QJsonObject{{QStringLiteral("query_key"), key},
                                                                    {QStringLiteral("third_login_url"),
                                                                     baseUrl() + QLatin1String(kScanPrefix) + key}});
}

QByteArray AccountService::scanLoginResult(const AccountCheck& check) const {
    const QString key = check.value(QStringLiteral("query_key"));
    // An unknown key counts as 0 openings and waits like an unopened page. With the default of 1,
    // the first opening ends the wait; with 0, the first poll already succeeds.
    if (key.isEmpty() || m_scanPages.value(key) < m_scanPageOpens)
        return AccountReplyBody(QStringLiteral("等待扫码"), QJsonValue::Null);
    // The part before the first dash is the kind, so weixin-2 gives scan_weixin: all logins of one
    // kind are the same player, while the token keeps the whole key.
    const QString player = QStringLiteral("scan_") + key.section(u'-', 0, 0);
    const QJsonObject ext{{QStringLiteral("uid"), QStringLiteral("u-") + player},
                          {QStringLiteral("username"), player},
                          {QStringLiteral("extra_param"), QString()},
                          {QStringLiteral("user_birthday"), QStringLiteral("2000-01-01")},
                          {QStringLiteral("user_certification"), QStringLiteral("1")},
                          {QStringLiteral("small_id"), QStringLiteral("30001")}};
    return AccountReplyBody(QStringLiteral("登录成功"),
                            QJsonObject{{QStringLiteral("user_id"), QStringLiteral("30000")},
                                        {QStringLiteral("original_user_id"), QStringLiteral("30000")},
                                        {QStringLiteral("token"), QStringLiteral("scan-token-") + key},
                                        {QStringLiteral("is_real"), 1},
                                        {QStringLiteral("ext"), ext}});
}

QByteArray AccountService::scanPage(const QString& target, int* status) {
    // sizeof counts the terminating zero, so 7 - 1 = 6 characters are cut: "/scan/qq-1?x=1" gives
    // "qq-1".
    const QString key = target.mid(qsizetype(sizeof(kScanPrefix)) - 1).section(u'?', 0, 0);
    // The key is put into the HTML below unescaped, so it may hold nothing but ASCII letters,
    // digits, "-" and "_". Without a "%" it also cannot upset the second arg() call.
    const bool wellFormed =
        !key.isEmpty() && key.size() <= kMaxScanKey && std::all_of(key.begin(), key.end(), [](QChar c) {
            // isLetterOrNumber() accepts letters of other scripts too, hence the bound at 0x80.
            return (c.isLetterOrNumber() && c.unicode() < 0x80) || c == u'-' || c == u'_';
        });
    // A well-formed key that was not handed out gets an entry while there is room; a known key
    // keeps working when the table is full.
    if (!wellFormed || (!m_scanPages.contains(key) && m_scanPages.size() >= kMaxScanPages)) {
        *status = 404;
        return "<!DOCTYPE html><title>oru-devserver</title><p>no such scan login</p>\n";
    }
    // operator[] starts a new key at 0, so its first opening counts as 1.
    const int opened = ++m_scanPages[key];
    *status = 200;
    return QStringLiteral(
               "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>oru-devserver scan login</title>"
               "</head><body><p>扫码登录 %1: 已扫码 (%2)</p></body></html>\n")
        .arg(key)
        .arg(opened)
        .toUtf8();
}

void AccountService::onNewConnection() {
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        LimitConnectionLifetime(socket, kIdleMs);
        // Every readyRead must see the same buffer and flag, and a const lambda cannot change its
        // own copies, so both sit behind shared pointers that go away with the connection.
        auto received = std::make_shared<QByteArray>();
        auto done = std::make_shared<bool>(false);
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, received, done] {
            if (*done) {
                socket->readAll();  // the answer is on its way; nothing more is kept
                return;
            }
            // A request may arrive in any number of pieces, so the head and the length are worked
            // out again from the whole buffer each time.
            received->append(socket->readAll());
            const qsizetype end = received->indexOf("\r\n\r\n");
            // Before the blank line all bytes count against the limit, after it the head alone, so
            // a large body arriving together with its head is not refused here.
            if (end < 0 ? received->size() > kMaxHead : end > kMaxHead) {
                *done = true;
                // An empty head cannot yield a three-part request line, so handle() answers 400
                // and still logs the request.
                handle(socket, {}, {});
                return;
            }
            if (end < 0)
                return;
            const QByteArray head = received->left(end);
            // Stays 0, meaning no body, without a Content-Length header or when its value is not a
            // number; of several such headers the last counts.
            qsizetype length = 0;
            for (const QByteArray& line : head.split('\n')) {
                if (line.trimmed().toLower().startsWith("content-length:"))
                    length = line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
            }
            // Decided from the announced length, before the body has been gathered.
            if (length < 0 || length > kMaxBody) {
                *done = true;
                handle(socket, {}, {});
                return;
            }
            // The 4 is the blank-line marker: with end at 100 and a length of 20, the request is
            // complete at 124 bytes.
            if (received->size() - end - 4 < length)
                return;
            *done = true;
            handle(socket, head, received->mid(end + 4, length));
        });
    }
}

// Works out the regular answer before the fault is applied, so a registration or a page opening
// takes effect even when the client gets a fault instead.
void AccountService::handle(QTcpSocket* socket, const QByteArray& head, const QByteArray& body) {
    const QList<QByteArray> requestLine = head.left(head.indexOf("\r\n")).split(' ');
    // value(1) yields an empty target for a line with fewer than two parts, where an index would
    // be out of range.
    const QString target = QString::fromLatin1(requestLine.value(1));
    int status = 200;
    QByteArray answerBody;
    QByteArray contentType = "application/json; charset=utf-8";
    AccountCheck check;
    const bool page =
        requestLine.size() == 3 && requestLine[0] == "GET" && target.startsWith(QLatin1String(kScanPrefix));
    if (page) {
        answerBody = scanPage(target, &status);
        contentType = "text/html; charset=utf-8";
        check.endpoint = QStringLiteral("scan_page");
    } else if (requestLine.size() != 3 || requestLine[0] != "POST") {
        // Three parts with another method, including a GET outside /scan/, give 405; any other
        // number of parts gives 400.
        status = requestLine.size() == 3 ? 405 : 400;
        answerBody = AccountReplyBody(QStringLiteral("只接受 POST"), QJsonValue::Null);
        check.endpoint = QStringLiteral("unknown");
    } else {
        // A failed check keeps HTTP status 200 and carries its problem in the reply body.
        check = CheckAccountRequest(target, body, m_signKey);
        answerBody = check.problem.isEmpty() ? answer(check) : AccountReplyBody(check.problem, QJsonValue::Null);
    }
    // Described before apply() runs, so the log shows the fault as it stood when this request
    // came.
    const QString fault = m_fault.active() ? m_fault.toString() : QStringLiteral("none");
    const FaultEffect effect = m_fault.apply();
    // The content type is left as chosen above, so a replaced scan page still goes out as HTML.
    if (effect.replaced) {
        status = effect.status;
        answerBody = effect.body;
    }
    const QString signature = page           ? QStringLiteral("none")
                              : check.signOk ? QStringLiteral("ok")
                                             : QStringLiteral("bad");
    // Status 0 in the log stands for a connection that was reset without an HTTP answer.
    const QJsonObject line{{QStringLiteral("service"), QStringLiteral("account")},
                           {QStringLiteral("endpoint"), check.endpoint},
                           {QStringLiteral("target"), target},
                           {QStringLiteral("signature"), signature},
                           {QStringLiteral("status"), effect.reset ? 0 : status},
                           {QStringLiteral("fault"), fault},
                           {QStringLiteral("problem"), check.problem},
                           {QStringLiteral("username"), check.value(QStringLiteral("username"))}};
    // Emitted before anything is written or delayed, so the log line precedes the reply.
    emit requestHandled(QStringLiteral("request ") +
                        QString::fromUtf8(QJsonDocument(line).toJson(QJsonDocument::Compact)));

    if (effect.reset) {
        ResetConnection(socket);
        return;
    }
    QByteArray response = "HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Error") + "\r\n";
    response += "Content-Type: " + contentType +
                "\r\nConnection: close\r\nContent-Length: " + QByteArray::number(answerBody.size()) + "\r\n\r\n" +
                answerBody;
    // The response is captured by value because a delayed send runs after this function has
    // returned. disconnectFromHost() lets pending bytes go out before it closes.
    const auto send = [response](QTcpSocket* to) {
        to->write(response);
        to->disconnectFromHost();
    };
    if (effect.delayMs <= 0) {
        send(socket);
        return;
    }
    // The connection's timer would otherwise run out during a long delay: a delay of 15000 ms
    // restarts it with 25000.
    if (auto* idle = socket->findChild<QTimer*>())
        idle->start(effect.delayMs + kIdleMs);
    // With the socket as context, the call is dropped if the socket is destroyed during the delay.
    QTimer::singleShot(effect.delayMs, socket, [socket, send] { send(socket); });
}

}  // namespace oru::devserver
