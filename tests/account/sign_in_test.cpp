// The sign-in flows over real HTTP on 127.0.0.1: against oru-devserver's account service (built-in and scripted
// replies) and against a scripted peer for what a service must never do (stay silent, cut a reply off, answer
// with an error status). Message boxes and dialogs are recorded, not shown.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <functional>
#include <memory>

#include "account/account_environment_source.h"
#include "account/account_prompts.h"
#include "account/account_service.h"
#include "account_devserver_fixture.h"
#include "account_service.h"
#include "fault.h"
#include "net/http_peer.h"
#include "support/log_capture.h"

using namespace oru;
using account::AccountService;
using account::AccountSession;
using account::SmallAccountList;

namespace {

// Signs in, picks sub-accounts, asks for phone codes and adds sub-accounts through one service
// object, then compares what landed in the session, which prompts were recorded and which requests
// were logged. The fixture's session, prompts and log outlive a single call, so table-driven tests
// put a fresh RecordingPrompts in place before each case, while the session carries over unless a
// test resets it. A reply set with script() stays in force for its endpoint until it is replaced,
// and without one the built-in replies apply. Tests on BadPeerTest call start() first, because the
// peer's behaviour and the limits are given there.
class SignInTest : public account::testing::AccountDevserverTest {};
using account::testing::kKey;
using account::testing::RecordingPrompts;

TEST_F(SignInTest, PasswordLoginOffersTheSubAccountsAndSignsOutAfterTheChoice) {
    QString userIdDuringChoice;
    // Runs while LoginParam is still on the stack. The id has to be copied here, since LoginParam
    // clears it before returning and a later look would find it empty.
    prompts.onChoose = [&](const SmallAccountList&) { userIdDuringChoice = session.user_id; };
    service->LoginParam(session, QStringLiteral("alice"), QStringLiteral("alice"));

    // An ASSERT, because first() below needs an element. On failure it prints the recorded message
    // boxes, which usually name the reason no dialog came up.
    ASSERT_EQ(prompts.choices.size(), 1) << prompts.shown.join('\n').toStdString();
    const SmallAccountList list = prompts.choices.first();
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].nickname, QStringLiteral("alice的小号1"));
    EXPECT_EQ(list[1].smallId, QStringLiteral("20002"));
    EXPECT_EQ(list[1].stk, QStringLiteral("small-token-2"));
    EXPECT_EQ(userIdDuringChoice, QStringLiteral("10001")) << "signed in while the dialog is open";
    // Only the id is dropped at sign-out. The name, password, tokens and uid checked below survive
    // it, so code that asks whether someone is signed in must look at user_id and not at token.
    EXPECT_TRUE(session.user_id.isEmpty()) << "signed out once it closed";
    EXPECT_EQ(session.user_name, QStringLiteral("alice"));
    EXPECT_EQ(session.password, QStringLiteral("alice"));
    EXPECT_EQ(session.ext_uid, QStringLiteral("10001"));
    EXPECT_EQ(session.token, QStringLiteral("token-alice"));
    EXPECT_EQ(session.ext_token, QStringLiteral("token-alice"));
    EXPECT_EQ(session.user_token, QStringLiteral("user-token-alice"));
    EXPECT_EQ(session.uid, QStringLiteral("u-alice"));
    EXPECT_EQ(session.user_certification, QStringLiteral("1"));
    // QString() compares equal to any empty string, so this accepts a null as well as an empty
    // value.
    EXPECT_EQ(session.extra_param, QString()) << "taken from the reply's ext";
    EXPECT_TRUE(prompts.shown.isEmpty());
    // One logged request for the whole flow: neither the dialog nor the sign-out after it contacts
    // the service.
    ASSERT_EQ(log.size(), 1);
    expectAllSignedRight();
}

TEST_F(SignInTest, SubAccountLoginAfterTheChoiceSignsTheSubAccountIn) {
    // The second request is made from inside the dialog callback, before the outer LoginParam has
    // returned. This works only if the login request no longer counts as waiting by then, as a
    // request started during another's wait is turned down.
    prompts.onChoose = [&](const SmallAccountList& list) {
        session.small_id = list[1].smallId;
        EXPECT_TRUE(service->SecLoginParam(session, session.small_id));
        EXPECT_EQ(session.user_id, QStringLiteral("20002"));
        EXPECT_EQ(session.token, QStringLiteral("game-token-20002"));
    };
    service->LoginParam(session, QStringLiteral("bob"), QStringLiteral("bob"));
    ASSERT_EQ(prompts.choices.size(), 1);
    // The outer LoginParam signs out after the dialog even though the callback has just signed in
    // sub-account 20002, so the id set there lasts only until the callback's caller finishes.
    EXPECT_TRUE(session.user_id.isEmpty());
    ASSERT_EQ(log.size(), 2);
    EXPECT_TRUE(log[1].contains(QStringLiteral("\"endpoint\":\"sec_login\"")));
    expectAllSignedRight();
}

TEST_F(SignInTest, PhoneModeRequestsACodeThenSignsInWithIt) {
    // False selects phone mode. It changes how the later LoginParam calls are sent, with the third
    // argument then being the code instead of a password.
    service->SetLoginPasswd(session, false);
    ASSERT_TRUE(service->PhoneCodeParam(session, 5, QStringLiteral("13800000000")));
    EXPECT_EQ(session.sessionid, QStringLiteral("session-1"));
    EXPECT_EQ(session.sms_token, QStringLiteral("sms-token-1"));
    // The requested type 5 is kept in the session as text. Type 1 leaves the stored type alone, as
    // the registration test shows.
    EXPECT_EQ(session.code_type, QStringLiteral("5"));

    // The service accepts the code only from a request that says "event=phone".
    service->LoginParam(session, QStringLiteral("13800000000"), QStringLiteral("000000"));
    // A wrong code is refused with a message and no dialog. The session stays usable, so the next
    // attempt needs no new code request.
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 验证码错误")});
    EXPECT_TRUE(prompts.choices.isEmpty());
    service->LoginParam(session, QStringLiteral("13800000000"), QStringLiteral("123456"));
    EXPECT_EQ(prompts.choices.size(), 1);
    expectAllSignedRight();

    // Back in password mode the same code is a wrong password.
    service->SetLoginPasswd(session, true);
    service->LoginParam(session, QStringLiteral("13800000000"), QStringLiteral("123456"));
    // prompts is not reset in this test, so the earlier refusal is still the first entry and only
    // the last one belongs to this login.
    EXPECT_EQ(prompts.shown.last(), QStringLiteral("提示: 账号或密码错误"));
}

TEST_F(SignInTest, RegistrationCodeKeepsTheLoginCodeType) {
    // Set beforehand to a value other than the type requested below; otherwise an overwrite with 1
    // could not be told from leaving it alone.
    session.code_type = QStringLiteral("5");
    ASSERT_TRUE(service->PhoneCodeParam(session, 1, QStringLiteral("13800000000")));
    EXPECT_EQ(session.code_type, QStringLiteral("5"));
    EXPECT_EQ(session.sessionid, QStringLiteral("session-1"));
}

// Logins without a verified real name: the first sub-account is remembered, then the player is signed out after
// the prompt (and the web page when they agree) or the real-name dialog.
TEST_F(SignInTest, UnverifiedAccountIsAskedToVerifyAndSignedOut) {
    // is_real 0 together with a real_url leads to the yes/no prompt. The reply also carries a
    // sub-account list, which must not open the choice dialog for an unverified account.
    const QByteArray withUrl = R"({"msg":"登录成功","data":{"user_id":"7","token":"t7","is_real":0,
        "real_url":"https://real.example/verify","ext":{"username":"ext-name",
        "small_list":[{"small_id":"s1","username":"su1"},{"small_id":"s2","username":"su2"}]}}})";
    for (const bool agree : {true, false}) {
        SCOPED_TRACE(agree);
        script(QStringLiteral("login"), withUrl);
        prompts = RecordingPrompts();
        // Must follow the reset above, since assigning a fresh RecordingPrompts would drop the
        // answer.
        prompts.answer = agree;
        service->LoginParam(session, QStringLiteral("carol"), QStringLiteral("pw"));
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_EQ(prompts.shown[0],
                  QStringLiteral(
                      "实名认证提示: 检测账户未实名认证，确认跳转到网站进行实名认证？\r\nhttps://real.example/verify"));
        // The answer decides only whether the page is opened. Every other expectation in the loop
        // is the same for both answers, so agreeing does not keep the player signed in.
        EXPECT_EQ(prompts.opened, agree ? QStringList{QStringLiteral("https://real.example/verify")} : QStringList());
        EXPECT_TRUE(session.user_id.isEmpty());
        EXPECT_TRUE(session.small_id.isEmpty());
        // The name of the first list entry stays behind although small_id is cleared again: of
        // s1/su1 only su1 is left.
        EXPECT_EQ(session.small_user_name, QStringLiteral("su1"));
        // The username inside ext wins over the typed name: carol was typed, ext-name is kept. The
        // reply further down has no ext, and there the typed dave stays.
        EXPECT_EQ(session.user_name, QStringLiteral("ext-name"));
        EXPECT_EQ(session.token, QStringLiteral("t7"));
        EXPECT_TRUE(prompts.choices.isEmpty());
    }

    // The same unverified state without a real_url: there is no page to offer, so the real-name
    // dialog opens and no yes/no prompt is shown.
    script(QStringLiteral("login"), R"({"msg":"登录成功","data":{"user_id":"8","is_real":0}})");
    prompts = RecordingPrompts();
    service->LoginParam(session, QStringLiteral("dave"), QStringLiteral("pw"));
    EXPECT_EQ(prompts.realNameDialogs, 1);
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(session.user_id.isEmpty());
    EXPECT_EQ(session.user_name, QStringLiteral("dave"));
    expectAllSignedRight();
}

TEST_F(SignInTest, VerifiedAccountWithoutExtStaysSignedInAndWithoutSmallListIsSignedOut) {
    // is_real comes as the string "1" here and as the number 1 in the next reply; both count as
    // verified. With no ext there is no sub-account step, so this login keeps its user_id.
    script(QStringLiteral("login"),
           R"({"msg":"登录成功","data":{"user_id":"9","is_real":"1","login_credential":"c"}})");
    service->LoginParam(session, QStringLiteral("erin"), QStringLiteral("pw"));
    EXPECT_EQ(session.user_id, QStringLiteral("9"));
    // The credential is tied to the typed account name, as the reply holds no name of its own.
    EXPECT_EQ(session.credential_account, QStringLiteral("erin"));
    EXPECT_TRUE(prompts.choices.isEmpty());

    // The first login left "9" here. Clearing it lets the second login start signed out.
    session.user_id.clear();
    script(QStringLiteral("login"), R"({"msg":"登录成功","data":{"user_id":"9","is_real":1,"ext":{"uid":"u9"}}})");
    service->LoginParam(session, QStringLiteral("erin"), QStringLiteral("pw"));
    EXPECT_TRUE(prompts.choices.isEmpty());
    EXPECT_TRUE(session.user_id.isEmpty());
    // Members of ext are still read into the session before the sign-out, even when small_list is
    // absent.
    EXPECT_EQ(session.uid, QStringLiteral("u9"));

    // An empty list still shows the dialog.
    script(QStringLiteral("login"), R"({"msg":"登录成功","data":{"user_id":"9","is_real":1,"ext":{"small_list":[]}}})");
    service->LoginParam(session, QStringLiteral("erin"), QStringLiteral("pw"));
    ASSERT_EQ(prompts.choices.size(), 1);
    EXPECT_TRUE(prompts.choices[0].isEmpty());
}

TEST(SmallAccounts, MissingMembersFallBackAsTheLoginReplyListsThem) {
    // The rows cover one fallback each: userid stands in for small_id, token for small_token, and
    // username for a nickname that is missing or null. An empty nickname is present and therefore
    // kept. The last element is not an object at all.
    const QJsonArray list = QJsonDocument::fromJson(R"([
        {"nickname":"n1","username":"u1","small_id":"1","small_token":"k1"},
        {"username":"u2","userid":"2","token":"k2"},
        {"nickname":null,"username":"u3","small_id":"3"},
        {"nickname":"","username":"u4","small_id":"4"},
        "not an object"])")
                                .array();
    const SmallAccountList entries = account::SmallAccountsFromLogin(list);
    // Five elements give five entries. The string is not skipped but becomes a blank entry, so
    // positions in the result match positions in the reply.
    ASSERT_EQ(entries.size(), 5);
    EXPECT_EQ(entries[0].stk, QStringLiteral("k1"));
    EXPECT_EQ(entries[1].nickname, QStringLiteral("u2"));
    EXPECT_EQ(entries[1].smallId, QStringLiteral("2"));
    EXPECT_EQ(entries[1].stk, QStringLiteral("k2"));
    EXPECT_EQ(entries[2].nickname, QStringLiteral("u3"));
    EXPECT_EQ(entries[3].nickname, QString()) << "an empty nickname is an empty line";
    EXPECT_EQ(entries[4].nickname, QString());
}

// What the service answers to a login that goes wrong, and what the player sees.
TEST_F(SignInTest, RefusedAndUnreadableLoginRepliesShowTheirMessageAndLeaveThePlayerSignedOut) {
    struct Case {
        const char* name;
        QByteArray reply;
        QStringList shown;
    };
    // The second row contains both the word for success and the word for "exists", and the refusal
    // must win, so the test for "exists" has to come before the one for success. A missing msg
    // still shows a box with empty text, while an empty body shows none. A reply that is valid
    // JSON but has the wrong shape is reported just like one that cannot be parsed.
    const QList<Case> cases = {
        {"exists", R"({"msg":"账号不存在","data":{"user_id":"1"}})", {"提示: 登录失败，账号不存在"}},
        {"exists before success", R"({"msg":"成功但已存在","data":{"user_id":"1"}})", {"提示: 登录失败，成功但已存在"}},
        {"success without data", R"({"msg":"登录成功"})", {"提示: 获取令牌错误！"}},
        {"refused", R"({"msg":"密码错误次数过多"})", {"提示: 密码错误次数过多"}},
        {"refused without msg", R"({"code":1})", {"提示: "}},
        {"not json", "<html>502</html>", {"提示: 连接服务器失败."}},
        {"not an object", R"(["登录成功"])", {"提示: 连接服务器失败."}},
        {"data not an object", R"({"msg":"登录成功","data":"token"})", {"提示: 连接服务器失败."}},
        {"empty", "", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("login"), c.reply);
        prompts = RecordingPrompts();
        service->LoginParam(session, QStringLiteral("frank"), QStringLiteral("pw"));
        EXPECT_EQ(prompts.shown, c.shown);
        EXPECT_TRUE(prompts.choices.isEmpty());
        EXPECT_TRUE(session.user_id.isEmpty());
        // The session is not rebuilt between cases, so a token stored by any refused reply would
        // show up here.
        EXPECT_TRUE(session.token.isEmpty());
    }
}

TEST_F(SignInTest, OneRefusalAfterACredentialPassesSilentlyAndClearsIt) {
    // Both members are set by hand to stand for an earlier login that brought a credential. That
    // state is what makes the first refusal silent.
    session.login_credential = QStringLiteral("cred");
    session.credential_account = QStringLiteral("frank");
    script(QStringLiteral("login"), R"({"msg":"密码错误"})");
    service->LoginParam(session, QStringLiteral("frank"), QStringLiteral("pw"));
    EXPECT_TRUE(prompts.shown.isEmpty());
    EXPECT_TRUE(session.login_credential.isEmpty());
    EXPECT_TRUE(session.credential_account.isEmpty());
    // The scripted reply still applies, so the identical refusal comes again. With the credential
    // gone it is shown this time, which limits the silence to one attempt.
    service->LoginParam(session, QStringLiteral("frank"), QStringLiteral("pw"));
    EXPECT_EQ(prompts.shown, QStringList{QStringLiteral("提示: 密码错误")});
}

TEST_F(SignInTest, SubAccountLoginReadsEitherReplyShape) {
    struct Case {
        const char* name;
        QByteArray reply;
        bool ok;
        QString userId;
        QString token;
        QStringList shown;
    };
    // With ext the id is read from small_id; without it, from user_id, where a number such as 55
    // becomes "55". The token is replaced only when the login succeeds and the reply brings one:
    // "ext, no token" succeeds with "old", and "ext, empty id" fails without taking t2. An empty
    // id fails silently, whereas a reply with neither member shows error 1001.
    const QList<Case> cases = {
        {"ext", R"({"msg":"登录成功","data":{"token":"t2","ext":{"small_id":"s2"}}})", true, "s2", "t2", {}},
        {"ext, no token", R"({"msg":"登录成功","data":{"ext":{"small_id":"s2"}}})", true, "s2", "old", {}},
        {"ext, empty id", R"({"msg":"登录成功","data":{"token":"t2","ext":{"small_id":""}}})", false, "", "old", {}},
        {"user_id, game_token", R"({"msg":"登录成功","data":{"user_id":55,"game_token":"gt"}})", true, "55", "gt", {}},
        {"user_id empty", R"({"msg":"登录成功","data":{"user_id":"","token":"t"}})", false, "", "old", {}},
        {"neither", R"({"msg":"登录成功","data":{"foo":1}})", false, "", "old", {"提示: 小号登录失败，错误1001！"}},
        {"refused", R"({"msg":"小号已冻结"})", false, "", "old", {"提示: 小号已冻结"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("sec_login"), c.reply);
        prompts = RecordingPrompts();
        // Start values that no reply contains, so each case can tell a cleared or replaced id from
        // an untouched one. Every failing case expects 10001 to be gone, so a failed sub-account
        // login also ends the main account's sign-in.
        session.user_id = QStringLiteral("10001");
        session.token = QStringLiteral("old");
        EXPECT_EQ(service->SecLoginParam(session, QStringLiteral("s2")), c.ok);
        EXPECT_EQ(session.user_id, c.userId);
        EXPECT_EQ(session.token, c.token);
        EXPECT_EQ(prompts.shown, c.shown);
    }
    expectAllSignedRight();
}

TEST_F(SignInTest, AddingASubAccountFillsTheListOrSaysWhyNot) {
    // Starts with one entry, so the size checked below also covers what becomes of earlier
    // content.
    SmallAccountList list{{QStringLiteral("old"), {}, {}, {}}};
    ASSERT_TRUE(service->SendAddSmallAccount(session, &list, QStringLiteral("新号")));
    ASSERT_EQ(list.size(), 3);
    EXPECT_EQ(list[2].smallId, QStringLiteral("20003"));

    struct Case {
        const char* name;
        QByteArray reply;
        bool ok;
        QStringList shown;
    };
    // A success without a list still returns true and leaves the caller's list as it was, so true
    // does not mean the list was refreshed. An unrecognised message is shown under a caption of
    // its own, 提示1.
    const QList<Case> cases = {
        {"exists", R"({"msg":"昵称已存在"})", false, {"提示: 添加失败，昵称已存在"}},
        {"success without list", R"({"msg":"添加成功","data":{}})", true, {}},
        {"other", R"({"msg":"次数太多"})", false, {"提示1: 次数太多"}},
        {"not json", "oops", false, {"提示: 连接服务器失败."}},
        {"empty", "", false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("add_small"), c.reply);
        prompts = RecordingPrompts();
        SmallAccountList kept{{QStringLiteral("kept"), {}, {}, {}}};
        EXPECT_EQ(service->SendAddSmallAccount(session, &kept, QStringLiteral("n")), c.ok);
        EXPECT_EQ(kept.size(), 1) << "the list changes only with a listed reply";
        EXPECT_EQ(prompts.shown, c.shown);
    }
    expectAllSignedRight();
}

// oru-devserver's account faults as a sign-in meets them: each is shown (an empty reply silently: the service said
// nothing) and logged, the player stays signed out, and once the counted fault is used up the same sign-in passes.
TEST_F(SignInTest, DevserverAccountFaultsAreShownLoggedAndCounted) {
    // The fault text is a kind and a count joined by '*'. The count must equal the requests one
    // sign-in sends, or the second sign-in of the case would still meet the fault.
    struct Case {
        const char* fault;
        int requests;        // a reset before any answer is sent again once by the network layer
        const char* shown;   // the start of the one message box; empty: none
        const char* logged;  // the start of a warning under oru.account
        int status;          // as oru-devserver logs it; 0: reset
    };
    // reset needs a count of 2: the first request and its automatic resend each use one up. With a
    // count of 1 the resend would be answered and the sign-in would pass.
    const Case cases[] = {
        {"500*1", 1, "提示: 登录失败, 原因:HTTP 500", "/v1/login answered HTTP 500", 500},
        {"garbage*1", 1, "提示: 连接服务器失败.", "message: 提示: 连接服务器失败.", 200},
        {"empty*1", 1, "", "/v1/login answered with an empty body", 200},
        {"reset*2", 2, "提示: 登录失败, 原因:", "/v1/login brought no answer:", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        devserver::Fault fault;
        ASSERT_TRUE(devserver::Fault::parse(QString::fromLatin1(c.fault), &fault));
        server.setFault(fault);
        prompts = RecordingPrompts();
        // Drops the lines of the previous case, whose closing sign-in was logged too, so the size
        // below counts this case's requests alone.
        log.clear();
        {
            // The braces end the capture before the second sign-in, so the warnings belong to the
            // faulty one only.
            oru::testing::LogCapture capture("oru.account");
            service->LoginParam(session, QStringLiteral("alice"), QStringLiteral("alice"));
            const QStringList warnings = capture.warnings();
            // Matches the start of any warning, as other warnings may stand beside it and the text
            // after "no answer:" is left open.
            EXPECT_TRUE(std::any_of(warnings.begin(), warnings.end(), [&](const QString& w) {
                return w.startsWith(QString::fromUtf8(c.logged));
            })) << warnings.join(u'\n').toStdString();
        }
        // An empty text needs its own branch, because startsWith("") is true for every string and
        // would not prove that no box appeared.
        if (*c.shown == '\0') {
            EXPECT_EQ(prompts.shown, QStringList());
        } else {
            ASSERT_EQ(prompts.shown.size(), 1);
            EXPECT_TRUE(prompts.shown[0].startsWith(QString::fromUtf8(c.shown))) << prompts.shown[0].toStdString();
        }
        EXPECT_TRUE(prompts.choices.isEmpty());
        EXPECT_TRUE(session.user_id.isEmpty());
        ASSERT_EQ(log.size(), c.requests) << log.join(u'\n').toStdString();
        // Takes the part before '*', so "500*1" gives "500". The count after the star in the
        // logged line is not compared.
        const QString kind = QString::fromLatin1(c.fault).section(u'*', 0, 0);
        for (const QString& line : log) {
            EXPECT_TRUE(line.contains(QStringLiteral("\"fault\":\"%1*").arg(kind))) << line.toStdString();
            // The comma closes the number, so the whole status has to match and not just its first
            // digits.
            EXPECT_TRUE(line.contains(QStringLiteral("\"status\":%1,").arg(c.status))) << line.toStdString();
        }

        // The fault was set once and is not renewed, so this request gets the built-in reply.
        // prompts is kept, but its choices were just checked to be empty.
        service->LoginParam(session, QStringLiteral("alice"), QStringLiteral("alice"));
        EXPECT_EQ(prompts.choices.size(), 1) << "the fault is used up";
    }
}

using account::testing::BadPeerTest;

TEST_F(BadPeerTest, SilenceCutOffOverlongAndErrorStatusAreTransportFailures) {
    struct Case {
        const char* name;
        // std::nullopt means the peer sends nothing at all, which differs from an empty byte
        // array.
        std::optional<QByteArray> bytes;
        QString reason;  // part of the shown text after "原因:"
    };
    // Announces 100 bytes but ends after 14, in the middle of a JSON string. The body must count
    // as incomplete and never reach the reply parser.
    const QByteArray cut = "HTTP/1.1 200 OK\r\nContent-Length: 100\r\nConnection: close\r\n\r\n{\"msg\":\"登录";
    // The oversized body is 5000 spaces plus "{}", 5002 bytes against the limit of 4096; it is
    // valid JSON, so its size alone makes it fail. The 500 answer carries a success message, which
    // proves that the status is judged before the body. For "cut off" the reason is empty and
    // matches any text.
    const QList<Case> cases = {
        {"silent", std::nullopt, QStringLiteral("no data")},
        {"cut off", cut, QString()},
        {"over the bound", net::testing::HttpPeer::answer(200, QByteArray(5000, ' ') + "{}"), QStringLiteral("bound")},
        {"error status", net::testing::HttpPeer::answer(500, R"({"msg":"登录成功","data":{}})"),
         QStringLiteral("HTTP 500")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case gets its own peer. The limits come last, and 4096 is the bound that the
        // oversized answer exceeds.
        start([&c](const net::testing::PeerRequest&) { return c.bytes; }, {300, 4096});
        prompts = RecordingPrompts();
        service->LoginParam(session, QStringLiteral("gina"), QStringLiteral("pw"));
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("提示: 登录失败, 原因:")))
            << prompts.shown[0].toStdString();
        EXPECT_TRUE(prompts.shown[0].contains(c.reason)) << prompts.shown[0].toStdString();
        EXPECT_TRUE(session.user_id.isEmpty());
        // Exactly one request: none of these failures is sent again, unlike a reset before any
        // answer. The add request further down would raise the count, so this has to be checked
        // before it.
        ASSERT_EQ(peer->requests().size(), 1);
        EXPECT_EQ(peer->requests()[0].target, QByteArray("/v1/login"));
        EXPECT_EQ(peer->requests()[0].headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));

        // The same failure is met through the other method, which has its own wording. The reset
        // keeps the login's box out of the count.
        prompts = RecordingPrompts();
        SmallAccountList list;
        EXPECT_FALSE(service->SendAddSmallAccount(session, &list, QStringLiteral("n")));
        ASSERT_EQ(prompts.shown.size(), 1);
        EXPECT_TRUE(prompts.shown[0].startsWith(QStringLiteral("提示: 添加失败, 原因:")))
            << prompts.shown[0].toStdString();
    }
}

// While one request waits, a timer's request is not sent at all; the window thread keeps running timers.
TEST_F(BadPeerTest, NoSecondRequestStartsWhileOneWaits) {
    start([](const net::testing::PeerRequest&) { return std::nullopt; }, {500, 4096});
    bool fired = false;
    bool busyThen = false;
    // Starts as true, so the check below passes only if the callback ran and the call really
    // returned false.
    bool secondSent = true;
    // Queued before LoginParam blocks, so it can fire only from within that wait. The 50 ms must
    // stay below the time the silent peer is waited for.
    QTimer::singleShot(50, [&] {
        fired = true;
        busyThen = service->busy();
        secondSent = service->PhoneCodeParam(session, 5, QStringLiteral("13800000000"));
    });
    service->LoginParam(session, QStringLiteral("hank"), QStringLiteral("pw"));
    EXPECT_TRUE(fired) << "timers run while the request waits";
    EXPECT_TRUE(busyThen);
    EXPECT_FALSE(secondSent);
    EXPECT_EQ(peer->requests().size(), 1);
    EXPECT_EQ(prompts.shown.size(), 1) << "only the first request's failure is shown";
    // The busy state has to end on the failure path too, or every later request would be turned
    // down.
    EXPECT_FALSE(service->busy());
}

}  // namespace
