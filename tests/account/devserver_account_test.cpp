// oru-devserver's account side: requests the launcher's own builder makes pass its checks, tampered ones are
// refused by name, and its answers (built in or scripted) travel over real HTTP on 127.0.0.1.
#include <gtest/gtest.h>

#include <QEventLoop>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTimer>

#include "account/account_params.h"
#include "account/form_encoding.h"
#include "common/hashing.h"
#include "account_check.h"
#include "account_service.h"

using namespace oru;
using account::AccountRequest;
using devserver::CheckAccountRequest;

namespace {

// Checks both ends of the account protocol against each other: post() builds and signs a request
// with the launcher's code, and the devserver's checker or its HTTP service judges it. The first
// two tests call the checker directly, with resigned() repairing the signature after an entry was
// changed so that only the change itself is reported. The last one sends posts over a local
// connection and reads the JSON answers and the log. This key is used on both sides unless a test
// passes another one to post().
const QString kKey = QStringLiteral("DevServerTestSignKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");

// Fields not set here keep their defaults, so the checker also meets entries that carry no value.
// The Chinese app name makes non-ASCII text pass through encoding and signing.
account::AccountEnvironment environment() {
    account::AccountEnvironment env;
    env.record.sPlatform = QStringLiteral("oru");
    env.record.sAppName = QStringLiteral("奥鲁");
    env.serverId = 102;
    env.osName = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
    env.deviceId = QStringLiteral("38e1f8d342e4ece2d5f94a4fc76d5c7b");
    return env;
}

// Builds the post without sending it. Passing another key gives a request that is right in
// everything but its signature.
account::AccountPost post(AccountRequest kind, const QStringList& arguments, const QString& key = kKey) {
    account::AccountSession session;
    session.token = QStringLiteral("tok");
    return account::PrepareAccountPost(kind, arguments, environment(), session, QStringLiteral("http://127.0.0.1"),
                                       key);
}

QString pathOf(const account::AccountPost& p) {
    return p.url.mid(QStringLiteral("http://127.0.0.1").size());
}

// The entries re-signed after a change, as a launcher with that change would send them.
QByteArray resigned(QStringList entries) {
    // Relies on the sign being the last entry. Callers may remove entries or insert them further
    // up, but must not append after it.
    entries.removeLast();  // sign
    QStringList outer, ext;
    for (const QString& e : entries) {
        if (!e.startsWith(QLatin1String("ext=")))
            outer << e;
    }
    QStringList signedEntries = outer;
    // The anchor keeps an entry that merely has "ext=" somewhere in its value from being taken.
    // The packed extension itself goes back in unchanged.
    const QString extEntry = entries.filter(QRegularExpression(QStringLiteral("^ext="))).value(0);
    signedEntries << extEntry;
    // Sorting comes before signing because the sign text is made from the entries in their sorted
    // order, and an inserted entry such as admin=1 has to find its place first. The new sign is
    // then appended last.
    account::SortAccountEntries(&signedEntries);
    signedEntries << QStringLiteral("sign=") + common::MD5Hex(account::AccountSignText(signedEntries, kKey));
    return account::FormBody(signedEntries);
}

TEST(DevServerAccountCheck, EveryRequestTheLauncherBuildsPasses) {
    // The list also covers less usual input: a third login type of 7, for which no type entry is
    // sent, a name with a space, and NewAccount with two of the six arguments it can take. The
    // checker has to accept all of these.
    const QList<QPair<AccountRequest, QStringList>> requests = {
        {AccountRequest::LoginParam, {QStringLiteral("张三"), QStringLiteral("pw d")}},
        {AccountRequest::SecLoginParam, {QStringLiteral("20001")}},
        {AccountRequest::LoginQueryQQandWXUrl, {QStringLiteral("1")}},
        {AccountRequest::LoginQueryQQandWXUrl, {QStringLiteral("7")}},  // no third_login_type entry
        {AccountRequest::LoginQueryQQandWXQuery, {}},
        {AccountRequest::PhoneCodeParam, {QStringLiteral("5"), QStringLiteral("13800000000")}},
        {AccountRequest::PhoneRegAccountParam, {QStringLiteral("13800000000"), QStringLiteral("123456"),
                                                QStringLiteral("user"), QStringLiteral("pw"), QStringLiteral("李 四"),
                                                QStringLiteral("110101199001011234")}},
        {AccountRequest::NewAccount, {QStringLiteral("user"), QStringLiteral("pw")}},
        {AccountRequest::ChangePasswdParam, {QStringLiteral("user"), QStringLiteral("a"), QStringLiteral("b"),
                                             QStringLiteral("c")}},
        {AccountRequest::RealNameParam, {QStringLiteral("李四"), QStringLiteral("110101199001011234")}},
        {AccountRequest::SendAddSmallAccount, {QStringLiteral("昵称")}},
    };
    for (const auto& [kind, arguments] : requests) {
        const account::AccountPost p = post(kind, arguments);
        const devserver::AccountCheck check = CheckAccountRequest(pathOf(p), p.body, kKey);
        // Signature and problem are checked separately because a request can be signed correctly
        // and still have a problem, as the next test shows.
        EXPECT_TRUE(check.signOk) << p.url.toStdString();
        EXPECT_EQ(check.problem, QString()) << p.url.toStdString();
        EXPECT_NE(check.endpoint, QStringLiteral("unknown"));
    }
}

TEST(DevServerAccountCheck, TamperedRequestsAreRefusedByName) {
    const account::AccountPost login = post(AccountRequest::LoginParam, {QStringLiteral("a"), QStringLiteral("b")});

    // Same entries as login, signed with another key, so the signature is the only thing the
    // checker can object to.
    const auto wrongKey = post(AccountRequest::LoginParam, {QStringLiteral("a"), QStringLiteral("b")}, "other");
    auto check = CheckAccountRequest(pathOf(wrongKey), wrongKey.body, kKey);
    EXPECT_FALSE(check.signOk);
    EXPECT_TRUE(check.problem.contains(QStringLiteral("签名错误")));

    // The entry is removed and the rest signed again, so signOk stays true and the problem names
    // the missing parameter instead of a bad signature.
    QStringList missing = login.entries;
    missing.removeIf([](const QString& e) { return e.startsWith(QLatin1String("subject=")); });
    check = CheckAccountRequest(QStringLiteral("/v1/login"), resigned(missing), kKey);
    EXPECT_TRUE(check.signOk);
    EXPECT_TRUE(check.problem.contains(QStringLiteral("缺少参数: subject"))) << check.problem.toStdString();

    QStringList extra = login.entries;
    // Inserted at the front because resigned() drops the last entry as the sign; appended, admin=1
    // would be dropped itself and the old sign kept.
    extra.insert(0, QStringLiteral("admin=1"));
    check = CheckAccountRequest(QStringLiteral("/v1/login"), resigned(extra), kKey);
    EXPECT_TRUE(check.problem.contains(QStringLiteral("多余参数: admin"))) << check.problem.toStdString();

    // A correctly signed body doesn't help on a path the checker doesn't know: the endpoint
    // becomes "unknown" and a problem is still given.
    check = CheckAccountRequest(QStringLiteral("/v1/other"), login.body, kKey);
    EXPECT_EQ(check.endpoint, QStringLiteral("unknown"));
    EXPECT_FALSE(check.problem.isEmpty());

    // An empty body, separators without names, and broken percent escapes must each come back as
    // an ordinary refusal with a reason.
    for (const QByteArray& junk : {QByteArray(), QByteArray("&&=&"), QByteArray("sign=%zz&ext=%%%")}) {
        check = CheckAccountRequest(QStringLiteral("/v1/login"), junk, kKey);
        EXPECT_FALSE(check.signOk);
        EXPECT_FALSE(check.problem.isEmpty());
    }
}

// The steps build on each other: they share one service and one log, and the script written near
// the end changes the answer to a login that succeeded at the start.
TEST(DevServerAccountAnswers, BuiltInLoginOverHttpAndScriptedReplies) {
    QTemporaryDir folder;
    devserver::AccountService service(folder.path(), kKey);
    ASSERT_TRUE(service.listen());
    QStringList log;
    QObject::connect(&service, &devserver::AccountService::requestHandled, [&log](const QString& l) { log << l; });
    QNetworkAccessManager network;

    // Sends one post and waits for it in a local event loop, which QNetworkAccessManager needs in
    // order to deliver the reply. The timer ends the wait after ten seconds, and isFinished then
    // reports the timeout as a failure. The caller owns the reply, hence the unique_ptr. A body
    // that isn't a JSON object gives an empty object, so later checks see empty values.
    auto send = [&](const account::AccountPost& p) {
        QNetworkRequest request(QUrl(service.baseUrl() + pathOf(p)));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/x-www-form-urlencoded"));
        std::unique_ptr<QNetworkReply> reply(network.post(request, p.body));
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer::singleShot(10000, &loop, &QEventLoop::quit);
        loop.exec();
        EXPECT_TRUE(reply->isFinished());
        return QJsonDocument::fromJson(reply->readAll()).object();
    };

    QJsonObject answer = send(post(AccountRequest::LoginParam, {QStringLiteral("player"), QStringLiteral("player")}));
    EXPECT_TRUE(answer.value("msg").toString().contains(QStringLiteral("成功")));
    const QJsonObject data = answer.value("data").toObject();
    EXPECT_EQ(data.value("is_real").toInt(), 1);
    EXPECT_EQ(data.value("ext").toObject().value("small_list").toArray().size(), 2);
    // An ASSERT, because log[0] is read next and would be out of range if no request had been
    // logged.
    ASSERT_EQ(log.size(), 1);
    EXPECT_TRUE(log[0].contains(QStringLiteral("\"signature\":\"ok\""))) << log[0].toStdString();
    EXPECT_FALSE(log[0].contains(QStringLiteral("player\",\"password"))) << "no password in the log";

    answer = send(post(AccountRequest::LoginParam, {QStringLiteral("player"), QStringLiteral("wrong")}));
    EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("账号或密码错误"));

    answer = send(post(AccountRequest::LoginParam, {QStringLiteral("player"), QStringLiteral("player")}, "bad key"));
    EXPECT_TRUE(answer.value("msg").toString().contains(QStringLiteral("签名错误")));
    // Looks at the last line because each request adds to the same log; the earlier logins are
    // still in front of it.
    EXPECT_TRUE(log.last().contains(QStringLiteral("\"signature\":\"bad\"")));

    QDir(folder.path()).mkpath(QStringLiteral("account"));
    QFile script(folder.filePath(QStringLiteral("account/login.json")));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(R"({"msg":"账号已存在","data":null})");
    // The file object lives until the end of the test, so it is closed here to get its buffered
    // text onto disk before the next request.
    script.close();
    // The same name and password as in the first login, so the different message can only come
    // from the script file, which takes precedence over the built-in answer.
    answer = send(post(AccountRequest::LoginParam, {QStringLiteral("player"), QStringLiteral("player")}));
    EXPECT_EQ(answer.value("msg").toString(), QStringLiteral("账号已存在"));
}

}  // namespace
