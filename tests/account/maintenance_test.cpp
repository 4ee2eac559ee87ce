// The account maintenance requests over real HTTP on 127.0.0.1: registration by name and by phone, password change
// and real-name binding against oru-devserver's account side (built-in and scripted replies), and against a peer
// that stays silent, cuts its reply off, sends too much or answers with an error status.
#include <gtest/gtest.h>

#include "account_devserver_fixture.h"

using namespace oru;
using account::NewAccountFields;
using account::testing::AccountDevserverTest;
using account::testing::BadPeerTest;
using account::testing::RecordingPrompts;

namespace {

// Adds request counting to the devserver fixture, so a test can tell a request that was refused by
// the server from one that was never sent.
class MaintenanceTest : public AccountDevserverTest {
protected:
    int requestsTo(const QString& endpoint) const {
        // Matches the quoted name as it stands in a JSON log line. The closing quote keeps "reg"
        // from also counting endpoints whose names merely begin with it.
        return int(log.filter(QStringLiteral("\"endpoint\":\"%1\"").arg(endpoint)).size());
    }
};

// Fills the name and both password boxes with matching passwords and leaves the remaining fields
// at their defaults, as the tests here need no more.
NewAccountFields account(const char* name, const char* password) {
    NewAccountFields fields;
    fields.edID = QString::fromUtf8(name);
    fields.edPwd = fields.edPwd1 = QString::fromUtf8(password);
    return fields;
}

TEST_F(MaintenanceTest, ARegisteredNameSignsInWithItsPasswordAndCannotBeTakenAgain) {
    // The later steps depend on this account existing on the server, so the test stops if the
    // registration fails.
    ASSERT_TRUE(service->registerAccount(session, account("newbie", "secret1")));
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("提示: 注册成功。")});
    EXPECT_TRUE(prompts.shown.isEmpty());
    // Registration fills in the name, token and uid but leaves user_id empty, and that is what
    // separates a registered session from a signed-in one.
    EXPECT_TRUE(session.user_id.isEmpty()) << "registered, not signed in";
    EXPECT_EQ(session.user_name, QStringLiteral("newbie"));
    EXPECT_EQ(session.token, QStringLiteral("reg-token-newbie"));
    EXPECT_EQ(session.uid, QStringLiteral("u-newbie"));

    // The recorder accumulates, so it is replaced before each step; otherwise the messages of
    // earlier steps would be compared as well.
    prompts = RecordingPrompts();
    EXPECT_FALSE(service->registerAccount(session, account("newbie", "other12")));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 注册失败，账号已存在")});

    // The name is no longer its own password; the registered one is.
    prompts = RecordingPrompts();
    service->LoginParam(session, QStringLiteral("newbie"), QStringLiteral("newbie"));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 账号或密码错误")});
    // No sub-account choice may be offered after a refused password.
    EXPECT_TRUE(prompts.choices.isEmpty());
    prompts = RecordingPrompts();
    service->LoginParam(session, QStringLiteral("newbie"), QStringLiteral("secret1"));
    // Must hold before choices[0][0] is read. One choice was offered, and its first entry is the
    // sub-account made for the new name.
    ASSERT_EQ(prompts.choices.size(), 1);
    EXPECT_EQ(prompts.choices[0][0].nickname, QStringLiteral("newbie的小号1"));
    // The accepted and the refused registration both reached the server; the two logins use
    // another endpoint and do not count.
    EXPECT_EQ(requestsTo(QStringLiteral("reg")), 2);
    expectAllSignedRight();
}

TEST_F(MaintenanceTest, NameRegistrationReplies) {
    struct Case {
        const char* name;
        QByteArray reply;
        bool ok;
        QStringList shown;
        QStringList informed;
        const char* userName;  // afterwards
    };
    // A reply holding both the "success" and the "exists" word is a failure, because "exists" is
    // tested first. Success also needs data: a missing and a null "data" give the same token
    // message. After a success the name is taken from ext, and an empty one there falls back to
    // the name that was typed.
    const Case cases[] = {
        {"empty", "", false, {}, {}, "before"},
        {"not json", "<html>", false, {"提示: 连接服务器失败."}, {}, "before"},
        {"success without data", R"({"msg":"注册成功"})", false, {"提示: 获取令牌错误！"}, {}, "before"},
        {"success with null data", R"({"msg":"注册成功","data":null})", false, {"提示: 获取令牌错误！"}, {}, "before"},
        {"both words: a failure",
         R"({"msg":"注册成功但账号存在"})",
         false,
         {"提示: 注册失败，注册成功但账号存在"},
         {},
         "before"},
        {"other msg", R"({"msg":"注册太频繁"})", false, {"提示: 注册太频繁"}, {}, "before"},
        {"no msg", R"({"code":1})", false, {"提示: "}, {}, "before"},
        {"ext names the account",
         R"({"msg":"注册成功","data":{"user_id":5,"ext":{"uid":"u5","username":"svc-name"}}})",
         true,
         {},
         {"提示: 注册成功。"},
         "svc-name"},
        {"ext without a name",
         R"({"msg":"注册成功","data":{"user_id":5,"ext":{"uid":"u5","username":""}}})",
         true,
         {},
         {"提示: 注册成功。"},
         "typed"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("reg"), c.reply);
        prompts = RecordingPrompts();
        // Set again for each row because the session outlives the loop. A failed registration must
        // leave this name untouched, and a leftover from an earlier row would hide a change.
        session.user_name = QStringLiteral("before");
        EXPECT_EQ(service->registerAccount(session, account("typed", "pw12")), c.ok);
        EXPECT_EQ(prompts.shown, c.shown);
        EXPECT_EQ(prompts.informed, c.informed);
        EXPECT_EQ(session.user_name, QString::fromUtf8(c.userName));
        // Holds even for the rows whose reply carries user_id 5: registration does not copy it
        // into the session.
        EXPECT_TRUE(session.user_id.isEmpty());
    }
}

TEST_F(MaintenanceTest, PhoneRegistrationWithTheSmsCode) {
    // Asks for the code first. The wrong code below is refused without using up the right one,
    // which is accepted for the same number straight after.
    ASSERT_TRUE(service->PhoneCodeParam(session, 1, QStringLiteral("13900000001")));
    EXPECT_FALSE(service->PhoneRegAccountParam(session, QStringLiteral("13900000001"), QStringLiteral("000000"), {},
                                               QStringLiteral("mypass"), {}, {}));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 验证码错误")});

    prompts = RecordingPrompts();
    ASSERT_TRUE(service->PhoneRegAccountParam(session, QStringLiteral("13900000001"), QStringLiteral("123456"), {},
                                              QStringLiteral("mypass"), {}, {}));
    EXPECT_EQ(prompts.informed, QStringList{QStringLiteral("账号注册: 注册成功。")});
    // With no separate name given, the phone number itself becomes the user name and the base of
    // the uid.
    EXPECT_EQ(session.user_name, QStringLiteral("13900000001"));
    EXPECT_EQ(session.uid, QStringLiteral("u-13900000001"));
    EXPECT_FALSE(session.small_id.isEmpty());

    prompts = RecordingPrompts();
    // The same code is sent again, yet the answer is about the number being taken, so this refusal
    // is not a code error.
    EXPECT_FALSE(service->PhoneRegAccountParam(session, QStringLiteral("13900000001"), QStringLiteral("123456"), {},
                                               QStringLiteral("again"), {}, {}));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 登录失败，手机号已存在")})
        << "SendPost's words for any request";

    // The chosen password signs the phone account in.
    prompts = RecordingPrompts();
    service->LoginParam(session, QStringLiteral("13900000001"), QStringLiteral("mypass"));
    EXPECT_EQ(prompts.choices.size(), 1);

    // A success without "ext" says nothing and registers nothing here.
    script(QStringLiteral("reg"), R"({"msg":"注册成功","data":{"user_id":"3"}})");
    prompts = RecordingPrompts();
    // The reply is scripted, so neither the number nor the code is checked by the server. The
    // method needs "ext" to report success and returns false without a message.
    EXPECT_FALSE(service->PhoneRegAccountParam(session, QStringLiteral("13900000002"), QStringLiteral("123456"), {}, {},
                                               {}, {}));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(prompts.informed.isEmpty());
    expectAllSignedRight();
}

TEST_F(MaintenanceTest, PasswordChangeTakesEffectForTheNextLogin) {
    // sCode is the old password; the new one goes twice.
    EXPECT_FALSE(service->ChangePasswdParam(session, QStringLiteral("carol"), QStringLiteral("n3w"),
                                            QStringLiteral("n3w"), QStringLiteral("wrong")));
    // The refused attempt must leave the password alone: the next call still passes "carol" as the
    // old one and succeeds.
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 原密码错误")});

    prompts = RecordingPrompts();
    EXPECT_TRUE(service->ChangePasswdParam(session, QStringLiteral("carol"), QStringLiteral("n3w"),
                                           QStringLiteral("n3w"), QStringLiteral("carol")));
    EXPECT_TRUE(prompts.shown.isEmpty());
    // A successful change shows nothing, so the login with the new password is the evidence that
    // the server stored it.
    service->LoginParam(session, QStringLiteral("carol"), QStringLiteral("n3w"));
    EXPECT_EQ(prompts.choices.size(), 1);
    // value(0) gives an empty string when nothing matched, so a missing log line fails the check
    // below instead of reading outside the list. The first match is the refused attempt.
    const QString line = log.filter(QStringLiteral("edit_user")).value(0);
    EXPECT_TRUE(line.contains(QStringLiteral("\"username\":\"carol\""))) << line.toStdString();
    expectAllSignedRight();
}

TEST_F(MaintenanceTest, RealNameBindingAndTheRecoveryFormThatSendsNothing) {
    // Set by hand in place of a login. A real-name request sends ext_uid as "userid" and the user
    // name inside the extension.
    session.ext_uid = QStringLiteral("10001");
    session.user_name = QStringLiteral("dave");
    EXPECT_TRUE(service->RealNameParam(session, QStringLiteral("张 三"), QStringLiteral("11010519491231002X")));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_FALSE(service->RealNameParam(session, QStringLiteral("张三"), QStringLiteral("123")));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 身份证号码格式错误")});
    // The malformed number was sent too, so the refusal came from the server's reply and not from
    // a check made before sending.
    EXPECT_EQ(requestsTo(QStringLiteral("bind_name")), 2);

    service->SendGetBackPassWord(session, "dave", "new", "2000-01-01", "a2", "q2", "a1", "q1");
    EXPECT_EQ(log.size(), 2) << "no recovery request exists";
    expectAllSignedRight();
}

// Each maintenance request under a failing transport shows its own caption before ", 原因:".
TEST_F(BadPeerTest, MaintenanceRequestsReportTransportFailuresUnderTheirCaptions) {
    // Pairs a request with the caption it must report. The service and session are passed in at
    // call time, so one table serves each kind of bad peer.
    struct Request {
        const char* caption;
        std::function<bool(account::AccountService&, account::AccountSession&)> send;
    };
    const Request requests[] = {
        {"注册失败", [](auto& s, auto& a) { return s.registerAccount(a, account("abcd", "abcd")); }},
        {"手机注册账号失败",
         [](auto& s, auto& a) { return s.PhoneRegAccountParam(a, "13800000000", "123456", {}, "pw", {}, {}); }},
        {"用户修改密码", [](auto& s, auto& a) { return s.ChangePasswdParam(a, "bob", "n", "n", "o"); }},
        {"实名认证", [](auto& s, auto& a) { return s.RealNameParam(a, "张三", "11010519491231002X"); }},
    };
    // Announces 100 bytes but delivers 14 and closes. What arrives is the start of a success
    // message, which must not be taken for one.
    const QByteArray cut = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"msg\":\"注册";
    // The oversized reply is 5002 bytes against the 4096 passed to start, and still valid JSON, so
    // only its length can make it fail. The 502 reply carries a well-formed success body, which
    // the status must override.
    const std::optional<QByteArray> replies[] = {
        std::nullopt,  // silent
        cut,
        net::testing::HttpPeer::answer(200, QByteArray(5000, ' ') + "{}"),
        net::testing::HttpPeer::answer(502, R"({"msg":"注册成功","data":{}})"),
    };
    for (const std::optional<QByteArray>& bytes : replies) {
        // The peer's handler holds a reference into replies, which stays valid because that array
        // lives until the test ends.
        start([&bytes](const net::testing::PeerRequest&) { return bytes; }, {300, 4096});
        for (const Request& r : requests) {
            SCOPED_TRACE(r.caption);
            prompts = RecordingPrompts();
            EXPECT_FALSE(r.send(*service, session));
            ASSERT_EQ(prompts.shown.size(), 1);
            // Only the start is compared, since the reason after the colon depends on how the
            // transport failed.
            EXPECT_TRUE(
                prompts.shown[0].startsWith(QStringLiteral("提示: %1, 原因:").arg(QString::fromUtf8(r.caption))))
                << prompts.shown[0].toStdString();
            EXPECT_TRUE(prompts.informed.isEmpty());
        }
    }
}

}  // namespace
