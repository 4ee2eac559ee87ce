// The QQ / WeChat scan login over real HTTP on 127.0.0.1 against oru-devserver's account side: the page request,
// the poll before and after the page was opened, the replies a poll can get, and no second poll inside a first.
#include <gtest/gtest.h>

#include "account_devserver_fixture.h"
#include "support/http_get.h"

using namespace oru;
using account::AccountSession;
using account::testing::AccountDevserverTest;
using ScanPoll = account::IAccountService::ScanPoll;

namespace {

// Plays the part of the browser next to the client: the fixture records the page address the
// service wants opened, and a test fetches it when the story calls for a scan.
class ScanLoginTest : public AccountDevserverTest {
protected:
    // The namespace is written out in full because a plain "testing" would be ambiguous with
    // GoogleTest's own namespace here.
    static QByteArray openPage(const QString& url) { return oru::testing::httpGet(url); }

    // Counts page visits as well as the client's requests, since the devserver logs both.
    int requestsTo(const QString& endpoint) const {
        return int(log.filter(QStringLiteral("\"endpoint\":\"%1\"").arg(endpoint)).size());
    }
};

TEST_F(ScanLoginTest, PageRequestKeepsTheKeyAndOpensTheDevserverPage) {
    const struct {
        ScanLoginKind kind;
        const char* type;
    } cases[] = {{ScanLoginKind::WeChat, "weixin"}, {ScanLoginKind::QQ, "qq"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type);
        prompts = {};
        // On failure the recorded messages are printed, as the service reports its reason through
        // the prompts and returns only a bool.
        ASSERT_TRUE(service->LoginQueryQQandWXUrl(session, c.kind)) << prompts.shown.join('\n').toStdString();
        // The built-in key names the login type the request carried.
        EXPECT_TRUE(session.query_key.startsWith(QLatin1String(c.type) + u'-')) << session.query_key.toStdString();
        // Exactly one page is opened, and its address ends in the same key that the session keeps
        // for polling.
        EXPECT_EQ(prompts.opened, QStringList{server.baseUrl() + QStringLiteral("/scan/") + session.query_key});
        EXPECT_TRUE(prompts.shown.isEmpty());
        // Opening the page is only the first half; the session is signed in by a later poll.
        EXPECT_FALSE(session.signedIn());
    }
    EXPECT_EQ(requestsTo(QStringLiteral("get_third_login_url")), 2);
    expectAllSignedRight();
}

TEST_F(ScanLoginTest, PageRepliesThatStartNoPoll) {
    // The key is stored before the address is judged, so "k1" and "k2" replace "old" although no
    // page opens, and a missing key overwrites it with an empty one. Replies without a data object
    // leave "old" in place. A plain refusal shows nothing, while a broken or "exists" reply does.
    const struct {
        const char* name;
        QByteArray reply;
        QString queryKey;  // afterwards; "old" was there before
        QStringList shown;
    } cases[] = {
        {"no page address", R"({"msg":"获取成功","data":{"query_key":"k1"}})", "k1", {}},
        {"no key", R"({"msg":"获取成功","data":{"third_login_url":"http://127.0.0.1:1/p"}})", "", {}},
        {"not a web address",
         R"({"msg":"获取成功","data":{"query_key":"k2","third_login_url":"file:///bin/sh"}})",
         "k2",
         {}},
        {"data not an object", R"({"msg":"获取成功","data":"k3"})", "old", {}},
        {"refused", R"({"msg":"暂不支持扫码登录"})", "old", {}},
        {"not JSON", "<html>", "old", {QStringLiteral("提示: 连接服务器失败.")}},
        {"exists", R"({"msg":"账号已存在"})", "old", {QStringLiteral("提示: 登录失败，账号已存在")}},
        {"success without data", R"({"msg":"获取成功"})", "old", {QStringLiteral("提示: 获取令牌错误！")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("get_third_login_url"), c.reply);
        prompts = {};
        // Restored for each row, since several rows overwrite it.
        session.query_key = QStringLiteral("old");
        EXPECT_FALSE(service->LoginQueryQQandWXUrl(session, ScanLoginKind::QQ));
        EXPECT_EQ(session.query_key, c.queryKey);
        // In particular, the file address must not reach the opener even though the reply itself
        // was a success.
        EXPECT_TRUE(prompts.opened.isEmpty());
        EXPECT_EQ(prompts.shown, c.shown);
    }
}

// The devserver replaces {{base}} in a scripted reply with its own address, so a script can point
// at the running server without knowing its port.
TEST_F(ScanLoginTest, ScriptedPageMayPointAtTheDevserver) {
    script(QStringLiteral("get_third_login_url"),
           R"({"msg":"获取成功","data":{"query_key":"k9","third_login_url":"{{base}}/scan/k9"}})");
    ASSERT_TRUE(service->LoginQueryQQandWXUrl(session, ScanLoginKind::WeChat));
    EXPECT_EQ(prompts.opened, QStringList{server.baseUrl() + QStringLiteral("/scan/k9")});
}

TEST_F(ScanLoginTest, PollIsPendingUntilThePageWasOpenedThenSignsInAndStartsTheGame) {
    // Asks for two page visits before the scan counts, so the test can look at the state in
    // between.
    server.setScanPageOpens(2);
    ASSERT_TRUE(service->LoginQueryQQandWXUrl(session, ScanLoginKind::QQ));
    const QString key = session.query_key;
    // The page has not been fetched yet, and Pending tells the caller to keep polling with the
    // same key.
    EXPECT_EQ(service->LoginQueryQQandWXQuery(session), ScanPoll::Pending);

    EXPECT_TRUE(openPage(prompts.opened.value(0)).contains("已扫码"));
    EXPECT_EQ(server.scanPageOpened(key), 1);
    EXPECT_EQ(service->LoginQueryQQandWXQuery(session), ScanPoll::Pending) << "opened once of twice";
    EXPECT_FALSE(session.signedIn());
    EXPECT_EQ(prompts.gameStarts, 0);

    openPage(prompts.opened.value(0));
    // Filled inside the callback to show that the session already holds both ids when the game is
    // started, not merely after the poll returns.
    QString signedInAs;
    prompts.onStartGame = [&] { signedInAs = session.user_id + "/" + session.small_id; };
    // The second visit completes the scan, so this poll signs in, starts the game and returns
    // Ended to stop the polling.
    EXPECT_EQ(service->LoginQueryQQandWXQuery(session), ScanPoll::Ended);
    EXPECT_EQ(prompts.gameStarts, 1);
    EXPECT_EQ(signedInAs, QStringLiteral("30000/30001")) << "the sub-account id comes from ext's small_id";
    EXPECT_EQ(session.original_user_id, QStringLiteral("30000"));
    EXPECT_EQ(session.ext_uid, QStringLiteral("30000"));
    EXPECT_EQ(session.token, QStringLiteral("scan-token-") + key);
    // One token from the reply serves as both the session's token and its ext_token.
    EXPECT_EQ(session.ext_token, session.token);
    EXPECT_EQ(session.uid, QStringLiteral("u-scan_qq"));
    EXPECT_EQ(session.user_name, QStringLiteral("scan_qq"));
    EXPECT_EQ(session.user_birthday, QStringLiteral("2000-01-01"));
    EXPECT_EQ(session.user_certification, QStringLiteral("1"));
    EXPECT_EQ(session.extra_param, QString());
    // The key is not cleared by a successful poll.
    EXPECT_EQ(session.query_key, key);
    EXPECT_TRUE(prompts.shown.isEmpty()) << prompts.shown.join('\n').toStdString();
    EXPECT_EQ(requestsTo(QStringLiteral("scan_page")), 2);
    expectAllSignedRight();
}

TEST_F(ScanLoginTest, AnUnknownOrMalformedPageIsNotFound) {
    EXPECT_TRUE(openPage(server.baseUrl() + QStringLiteral("/scan/")).contains("no such scan login"));
    // %3C is an encoded '<', so this key is malformed, while the address above has no key at all.
    EXPECT_TRUE(openPage(server.baseUrl() + QStringLiteral("/scan/a%3Cb")).contains("no such scan login"));
    EXPECT_EQ(server.scanPageOpened(QStringLiteral("a%3Cb")), 0);
    EXPECT_TRUE(log.filter(QStringLiteral("\"signature\":\"none\"")).size() == 2) << "pages are not signed";
}

TEST_F(ScanLoginTest, PollReplies) {
    // The result follows is_real, as a number or as text: 1 gives Ended, and without it the
    // real-name form opens and the poll stays Pending. The game also needs an "ext" object, though
    // an empty one will do, so the first row ends without a start and the second starts the game.
    const struct {
        const char* name;
        QByteArray reply;
        ScanPoll result;
        QString userId;  // afterwards
        int realNameDialogs;
        int gameStarts;
        QStringList shown;
    } cases[] = {
        {"verified without ext",
         R"({"msg":"登录成功","data":{"user_id":"7","token":"t","is_real":1}})",
         ScanPoll::Ended,
         "7",
         0,
         0,
         {}},
        {"verified, is_real as text",
         R"({"msg":"登录成功","data":{"user_id":"7","is_real":"1","ext":{}}})",
         ScanPoll::Ended,
         "7",
         0,
         1,
         {}},
        {"not verified",
         R"({"msg":"登录成功","data":{"user_id":"8","token":"t","ext":{"small_id":"9"}}})",
         ScanPoll::Pending,
         "",
         1,
         0,
         {}},
        {"not scanned yet", R"({"msg":"等待扫码"})", ScanPoll::Pending, "", 0, 0, {}},
        {"data not an object", R"({"msg":"登录成功","data":[1]})", ScanPoll::Pending, "", 0, 0, {}},
        {"not JSON", "<html>", ScanPoll::Pending, "", 0, 0, {QStringLiteral("提示: 连接服务器失败.")}},
        {"exists",
         R"({"msg":"二维码不存在"})",
         ScanPoll::Pending,
         "",
         0,
         0,
         {QStringLiteral("提示: 登录失败，二维码不存在")}},
        {"success without data",
         R"({"msg":"登录成功"})",
         ScanPoll::Pending,
         "",
         0,
         0,
         {QStringLiteral("提示: 获取令牌错误！")}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        script(QStringLiteral("get_third_login_result"), c.reply);
        prompts = {};
        // A fresh session per row, because a verified row leaves the user signed in. The key has
        // to be set after this, as the assignment replaces the whole session.
        session = AccountSession::initial(QStringLiteral("https://sdk.example"));
        session.query_key = QStringLiteral("k1");
        QString userIdInDialog;
        // Reads user_id while the form is open: it is "8" at that moment and empty again once the
        // poll has returned, because an unverified user does not stay signed in.
        prompts.onRealName = [&] { userIdInDialog = session.user_id; };
        EXPECT_EQ(service->LoginQueryQQandWXQuery(session), c.result);
        EXPECT_EQ(session.user_id, c.userId);
        EXPECT_EQ(prompts.realNameDialogs, c.realNameDialogs);
        if (c.realNameDialogs) {
            EXPECT_EQ(userIdInDialog, QStringLiteral("8")) << "signed in while the real-name form is up";
        }
        EXPECT_EQ(prompts.gameStarts, c.gameStarts);
        EXPECT_EQ(prompts.shown, c.shown);
        EXPECT_TRUE(prompts.opened.isEmpty());
    }
    expectAllSignedRight();
}

// The callback stands in for a timer tick that arrives while the real-name form is still open.
TEST_F(ScanLoginTest, APollInsideAnotherPollsDialogSendsNothing) {
    script(QStringLiteral("get_third_login_result"), R"({"msg":"登录成功","data":{"user_id":"8","is_real":0}})");
    session.query_key = QStringLiteral("k1");
    // Starts as Ended so that the Pending checked later can only have come from the inner call.
    ScanPoll inner = ScanPoll::Ended;
    prompts.onRealName = [&] {
        // Only the first dialog polls from within. The callback stays installed for the later
        // poll, which opens a second dialog.
        if (prompts.realNameDialogs == 1)
            inner = service->LoginQueryQQandWXQuery(session);
    };
    EXPECT_EQ(service->LoginQueryQQandWXQuery(session), ScanPoll::Pending);
    EXPECT_EQ(inner, ScanPoll::Pending);
    EXPECT_EQ(prompts.realNameDialogs, 1);
    // One request for two calls: the inner poll returned Pending without sending anything or
    // opening another form.
    EXPECT_EQ(requestsTo(QStringLiteral("get_third_login_result")), 1);

    // Once the dialog is closed the next tick polls again.
    EXPECT_EQ(service->LoginQueryQQandWXQuery(session), ScanPoll::Pending);
    EXPECT_EQ(prompts.realNameDialogs, 2);
    EXPECT_EQ(requestsTo(QStringLiteral("get_third_login_result")), 2);
}

}  // namespace
