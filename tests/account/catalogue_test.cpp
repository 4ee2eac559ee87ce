// The request catalogue: every path and caption, and each request's entries, order and conditions, compared with
// lists written out by hand.
#include <gtest/gtest.h>

#include <QSet>

#include "account/account_catalogue.h"

namespace oru::account {
namespace {

// Feeds known environment, session and argument values into the catalogue and compares the
// resulting "name=value" lists with literal ones, order included. The constructor fills m_env and
// m_session, tests change single fields of them, and entries() then builds both lists from their
// current state. Two tests look at the catalogue's own table instead: its paths and captions, and
// the argument indexes its rules use. Expected extension lists are mostly put together with
// withTail, so a change to the common tail is made in one place.
class Catalogue : public ::testing::Test {
protected:
    // Fields get values that are easy to tell apart, so a rule reading the wrong field shows up as
    // a wrong value. sms_token and login_by_password keep their defaults, which is why the
    // password login below expects event=password and no token entry.
    Catalogue() {
        m_env.record.sPlatform = "plat";
        m_env.record.sCpGameId = "cp";
        m_env.record.sSubject = "subj";
        m_env.record.sGameId = "g1";
        m_env.record.sAgentId = "ag";
        m_env.record.sPlaceId = "pl";
        m_env.record.sPromoteId = "pr";
        m_env.record.sSdkAppId = "appid";
        m_env.record.sSdkAppKey = "appkey";
        m_env.record.sSdkChannel = "chan";
        m_env.record.sAppName = QStringLiteral("游戏");
        m_env.serverId = 42;
        m_env.width = 1280;
        m_env.height = 720;
        // The trailing space is deliberate test data: the expected tail has "os=Windows 10 Pro "
        // with it, so trimming the name would fail the comparison.
        m_env.osName = "Windows 10 Pro ";
        m_env.deviceId = "DEV";
        m_env.computerName = "PC-1";
        m_env.equipmentNumber = "EQ";

        m_session.code_type = "5";
        m_session.extra_param = "https://sdk";
        m_session.token = "tok";
        m_session.user_token = "ut";
        m_session.user_birthday = "2000-01-01";
        m_session.user_certification = "1";
        m_session.user_id = "u1";
        m_session.user_name = "bob";
        m_session.small_user_name = "sbob";
        m_session.password = "pw";
        // Differs from user_id so that the two can't be confused: real name and add-small requests
        // send userid=eu, while the sub-account login sends userid=u1.
        m_session.ext_uid = "eu";
        m_session.small_id = "s9";
        m_session.sessionid = "sess";
        m_session.query_key = "qk";
    }

    // Reads the fixture's members at the time of the call, so a test has to change m_env or
    // m_session before it.
    AccountEntryLists entries(AccountRequest kind, const QStringList& args) const {
        return AccountRequestEntries(kind, args, m_env, m_session);
    }

    // Appends the 14 common entries to a request's own ones. The versions, the model and the four
    // empty entries don't come from values the constructor sets. Whatever follows the tail, such
    // as event=password, is added by the caller to the returned list.
    static QStringList withTail(QStringList head) {
        head << "sdk_app_id=appid"
             << "sdk_app_key=appkey"
             << "sdk_channel=chan"
             << "width=1280"
             << "height=720"
             << "os=Windows 10 Pro "
             << "device_id=DEV"
             << "model=pc"
             << "sdk_ver=1.0.0"
             << "app_ver=23.7.21.0"
             << "domain="
             << "alliance="
             << "promotion_id="
             << "promotion_type=";
        return head;
    }

    AccountEnvironment m_env;
    AccountSession m_session;
};

// Rows are looked up by kind, so their order here doesn't have to match the catalogue's. A new
// request needs a row of its own, or the size check stops the test.
TEST_F(Catalogue, NamesEveryPathAndCaption) {
    struct Row {
        AccountRequest kind;
        const char* path;
        const char* caption;
        bool viaSendPost;
    };
    const Row rows[] = {
        {AccountRequest::LoginParam, "/v1/login", "登录失败", true},
        {AccountRequest::SecLoginParam, "/v1/sec_login", "小号登录失败", true},
        {AccountRequest::LoginQueryQQandWXUrl, "/v1/get_third_login_url", "", true},
        {AccountRequest::LoginQueryQQandWXQuery, "/v1/get_third_login_result", "", true},
        {AccountRequest::PhoneCodeParam, "/v1/phone_code", "手机验证码", true},
        {AccountRequest::PhoneRegAccountParam, "/v1/reg", "手机注册账号失败", true},
        {AccountRequest::NewAccount, "/v1/reg", "", false},
        {AccountRequest::ChangePasswdParam, "/v1/edit_user", "用户修改密码", true},
        {AccountRequest::RealNameParam, "/v1/bind_name", "实名认证", true},
        {AccountRequest::SendAddSmallAccount, "/v1/add_small", "", false},
    };
    ASSERT_EQ(AccountRequests().size(), std::size(rows));
    QSet<QString> paths;
    for (const Row& row : rows) {
        const AccountRequestInfo& info = AccountRequestInfoOf(row.kind);
        EXPECT_EQ(info.kind, row.kind);
        // STREQ compares the characters; EQ on two const char pointers would compare addresses. It
        // also tells null from "", so a request without a caption must hold an empty string.
        EXPECT_STREQ(info.path, row.path);
        EXPECT_STREQ(info.caption, row.caption);
        EXPECT_EQ(info.viaSendPost, row.viaSendPost) << row.path;
        paths.insert(QString::fromLatin1(info.path));
    }
    // Ten requests give nine paths because PhoneRegAccountParam and NewAccount both post to
    // /v1/reg.
    EXPECT_EQ(paths.size(), 9);
}

// Guards the table against an index past the arguments a request declares: with two arguments, 0
// and 1 pass and 2 fails. Rules with other sources take no argument, so their index isn't looked
// at.
TEST_F(Catalogue, RulesOnlyNameArgumentsTheRequestTakes) {
    for (const AccountRequestInfo& info : AccountRequests()) {
        for (auto list : {info.outer, info.extension, info.afterTail}) {
            for (const EntryRule& rule : list) {
                const bool takesArgument = rule.source == EntrySource::Argument ||
                                           rule.source == EntrySource::ArgumentUrlEncoded ||
                                           rule.source == EntrySource::ThirdLoginType;
                if (takesArgument) {
                    // The cast turns a negative index into a huge number, so that fails the same
                    // comparison.
                    EXPECT_LT(static_cast<size_t>(rule.argument), info.arguments.size()) << info.path << rule.name;
                }
            }
        }
    }
}

// List equality covers values, order and count at once, so an entry that is added, dropped or
// moved fails its row. Conditional entries appear here only as the constructor's session state
// yields them; the tests below change that state.
TEST_F(Catalogue, EachRequestCarriesItsEntriesInOrder) {
    struct Row {
        AccountRequest kind;
        QStringList args;
        QStringList outer;
        QStringList extension;
    };
    // The space shows which encoding is used: in the outer list the name becomes
    // %E6%9D%8E+%E5%9B%9B, UTF-8 bytes in upper-case hex with the space as "+", not %20.
    const QString realName = QStringLiteral("李 四");
    // Arguments are given in the request's own order, which isn't the order of the entries.
    // ChangePasswdParam takes name, old, new and code, yet sends code=8888 ahead of password=old
    // and repassword=new. In PhoneRegAccountParam the second argument goes out as password and the
    // fourth as reg_pwd. Entry names are compared literally, so xaiohao must stay spelled as it
    // is. Only RealNameParam's extension is sorted, which mixes its eight own entries with the
    // tail and rules out withTail.
    const Row rows[] = {
        {AccountRequest::LoginParam,
         {"alice", "secret"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "username=alice", "password=secret", "code_type=5",
          "yx_extend="},
         withTail({"game_id=g1", "server_id=42", "agent_id=ag", "place_id=pl", "promote_id=pr"}) << "event=password"},
        {AccountRequest::SecLoginParam,
         {"s9"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "small_id=s9", "game_id=g1", "yx_extend="},
         withTail({"server_id=42", "extra_param=https://sdk", "token=tok", "user_token=ut", "birthday=2000-01-01",
                   "certification=1", "userid=u1", "username=bob", "xaiohao=s9", "small_user_name=sbob", "password=pw",
                   "agent_id=ag", "place_id=pl", "promote_id=pr"})},
        {AccountRequest::LoginQueryQQandWXUrl,
         {"1"},
         {"third_login_type=weixin", "platform=plat", "cpgameid=cp", "subject=subj", "game_id=g1", "agent_id=ag",
          "server_id=42", "place_id=pl", "promote_id=pr", "yx_extend="},
         withTail({})},
        {AccountRequest::LoginQueryQQandWXQuery,
         {},
         {"query_key=qk", "platform=plat", "cpgameid=cp", "subject=subj", "game_id=g1", "agent_id=ag", "server_id=42",
          "yx_extend="},
         withTail({})},
        {AccountRequest::PhoneCodeParam,
         {"5", "13800000000"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "game_id=g1", "yx_extend="},
         withTail({"type=5", "code_type=5", "phone=13800000000"})},
        {AccountRequest::PhoneRegAccountParam,
         {"13800000000", "123456", "u138", "newpw", QStringLiteral("王五"), "ID5"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "username=u138", "phone=13800000000", "password=123456",
          "reg_pwd=newpw", "yx_extend="},
         withTail({"game_id=g1", "server_id=42", "agent_id=ag", QStringLiteral("truename=王五"), "id_card=ID5",
                   "place_id=pl", "promote_id=pr", "sessionid=sess", "type=2"})},
        {AccountRequest::NewAccount,
         {"newbie", "pw1", QStringLiteral("赵六"), "ID6", "q?", "a!"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "sdkAppid=appid", "username=newbie", "password=pw1",
          "agreement=1", "yx_extend="},
         withTail({"game_id=g1", "server_id=42", "agent_id=ag", QStringLiteral("truename=赵六"), "id_card=ID6",
                   "question=q?", "answer=a!", "place_id=pl", "promote_id=pr", "type=1"})},
        {AccountRequest::ChangePasswdParam,
         {"bob", "old", "new", "8888"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "username=bob", "yx_extend="},
         withTail({"code=8888", "password=old", "repassword=new"})},
        {AccountRequest::RealNameParam,
         {realName, "ID7"},
         {"platform=plat", "cpgameid=cp", "subject=subj", "userid=eu", "small_id=s9", "game_id=g1",
          "truename=%E6%9D%8E+%E5%9B%9B", "id_card=ID7", "yx_extend="},
         // sorted before packing, the common tail with it
         {"alliance=",
          "app_ver=23.7.21.0",
          "device_id=DEV",
          "device_name=PC-1",
          "domain=",
          "equipment_num=EQ",
          QStringLiteral("game_name=游戏"),
          "height=720",
          "model=pc",
          "os=Windows 10 Pro ",
          "place_id=pl",
          "promote_id=pr",
          "promotion_id=",
          "promotion_type=",
          "sdk_app_id=appid",
          "sdk_app_key=appkey",
          "sdk_channel=chan",
          "sdk_ver=1.0.0",
          "sessionid=sess",
          "token=tok",
          "username=bob",
          "width=1280"}},
        {AccountRequest::SendAddSmallAccount,
         {QStringLiteral("小号一")},
         {"platform=plat", "cpgameid=cp", "subject=subj", "game_id=g1", "yx_extend=", "userid=eu", "token=tok",
          "username=bob", "user_id=eu", QStringLiteral("nickname=小号一")},
         withTail({})},
    };
    for (const Row& row : rows) {
        // Adds the request's path to any failure in this pass of the loop, since the failing line
        // is the same for all rows.
        SCOPED_TRACE(AccountRequestInfoOf(row.kind).path);
        const AccountEntryLists lists = entries(row.kind, row.args);
        EXPECT_EQ(lists.outer, row.outer);
        EXPECT_EQ(lists.extension, row.extension);
    }
}

// Three session fields change the login: the token entry appears between promote_id and the common
// tail, the event after the tail turns from password to phone, and an empty code_type is still
// sent as "code_type=" rather than left out.
TEST_F(Catalogue, PhoneLoginAddsTheSmsTokenAndThePhoneEvent) {
    m_session.sms_token = "st";
    m_session.code_type = "";
    m_session.login_by_password = false;
    const AccountEntryLists lists = entries(AccountRequest::LoginParam, {"13800000000", "654321"});
    EXPECT_EQ(lists.outer, QStringList({"platform=plat", "cpgameid=cp", "subject=subj", "username=13800000000",
                                        "password=654321", "code_type=", "yx_extend="}));
    EXPECT_EQ(lists.extension,
              withTail({"game_id=g1", "server_id=42", "agent_id=ag", "place_id=pl", "promote_id=pr", "token=st"})
                  << "event=phone");
}

// With a token set, token=st goes between sessionid and type=2. The empty name and id arguments
// still produce "truename=" and "id_card=", so being empty removes only entries that have a
// condition.
TEST_F(Catalogue, PhoneRegistrationAddsTheSmsTokenBeforeItsType) {
    m_session.sms_token = "st";
    const AccountEntryLists lists =
        entries(AccountRequest::PhoneRegAccountParam, {"13800000000", "123456", "", "pw", "", ""});
    EXPECT_EQ(lists.extension, withTail({"game_id=g1", "server_id=42", "agent_id=ag", "truename=", "id_card=",
                                         "place_id=pl", "promote_id=pr", "sessionid=sess", "token=st", "type=2"}));
}

TEST_F(Catalogue, SubAccountLoginLeavesOutAnEmptyUserToken) {
    m_session.user_token.clear();
    const QStringList extension = entries(AccountRequest::SecLoginParam, {"s9"}).extension;
    // The first four entries show the gap closing: birthday follows token directly, where
    // user_token=ut stood between them in the full request.
    EXPECT_EQ(extension.mid(0, 4),
              QStringList({"server_id=42", "extra_param=https://sdk", "token=tok", "birthday=2000-01-01"}));
    // The full request has 14 entries of its own; without user_token 13 remain, and the common
    // tail adds 14, which makes 27.
    EXPECT_EQ(extension.size(), 13 + 14);
}

// Only "1" and "2" yield the entry. For any other value tried here, the empty one included, it is
// left out altogether, not sent empty, and platform moves to the front.
TEST_F(Catalogue, ScanLoginTypeNamesWeixinOrQqOrNothing) {
    struct Case {
        QString nType;
        QString first;
    };
    const Case cases[] = {
        {"1", "third_login_type=weixin"}, {"2", "third_login_type=qq"}, {"3", "platform=plat"},
        {"0", "platform=plat"},           {"", "platform=plat"},
    };
    for (const Case& c : cases) {
        const QStringList outer = entries(AccountRequest::LoginQueryQQandWXUrl, {c.nType}).outer;
        EXPECT_EQ(outer.first(), c.first) << c.nType.toStdString();
        // Ten entries with third_login_type, nine without, so the type changes nothing else in the
        // list.
        EXPECT_EQ(outer.size(), c.first.startsWith("third") ? 10 : 9);
    }
}

// Zero is sent as a value of its own; the entry is neither dropped nor left empty.
TEST_F(Catalogue, ServerIdIsZeroWhileNoServerIsKnown) {
    m_env.serverId = 0;
    EXPECT_TRUE(entries(AccountRequest::LoginParam, {"a", "b"}).extension.contains("server_id=0"));
}

// Replaces the constructor's session completely, so the values come from AccountSession::initial:
// its address goes out as extra_param, certification starts at 0, and a login counts as a password
// login until something changes that.
TEST_F(Catalogue, FreshSessionSendsItsStartingValues) {
    m_session = AccountSession::initial("https://sdk.example");
    const QStringList extension = entries(AccountRequest::SecLoginParam, {"7"}).extension;
    EXPECT_TRUE(extension.contains("extra_param=https://sdk.example"));
    EXPECT_TRUE(extension.contains("certification=0"));
    EXPECT_EQ(entries(AccountRequest::LoginParam, {"a", "b"}).extension.last(), "event=password");
}

}  // namespace
}  // namespace oru::account
