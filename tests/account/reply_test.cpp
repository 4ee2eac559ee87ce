// How the sender classifies replies: the order of its tests, its message texts, and bad bodies.
#include <gtest/gtest.h>

#include <QStringEncoder>

#include "account/account_reply.h"

namespace oru::account {
namespace {

using K = AccountReplyKind;

// One outcome with the two other inputs of the classifier, followed by everything the reply must
// report.
struct ReplyCase {
    const char* label;
    AccountHttpOutcome outcome;
    QString caption;
    // Whether a stored credential was used for the login. It matters only for a refusal with a
    // caption, which then clears the credential instead of showing the message.
    bool credentialPair;
    K kind;
    // Separate from the message because the text alone does not decide it: a refusal without "msg"
    // has an empty text and is still shown.
    bool shows;
    QString message;
    QString resultStr;  // on success
};

// Leaves transportError and contentType at their defaults, so only the status and the bytes decide
// the result, and the bytes are read as UTF-8.
AccountHttpOutcome body(const QByteArray& bytes, int status = 200) {
    AccountHttpOutcome outcome;
    outcome.status = status;
    outcome.body = bytes;
    return outcome;
}

AccountHttpOutcome transport(const QString& error) {
    AccountHttpOutcome outcome;
    outcome.transportError = error;
    // No response arrived, so there is no HTTP status; the error text alone marks the failure.
    outcome.status = 0;
    return outcome;
}

std::vector<ReplyCase> replyCases() {
    const QString login = QStringLiteral("登录失败");
    // "user_id" comes before "token" here, but the expected ResultStr has them the other way
    // round: the object is written back compactly with its keys in QJsonObject's sorted order.
    const QByteArray ok = R"({"code":0,"msg":"登录成功","data":{"user_id":"7","token":"t"}})";
    // The tests run in this order: transport error or HTTP status, empty body, JSON object,
    // "exists", "success", anything else. Rows that satisfy two of them fix that order, such as a
    // good body under status 500. The oversized body adds only spaces to a valid object, which
    // JSON allows, so its length alone makes it NotJson.
    return {
        {"transport error",
         transport("Connection refused"),
         login,
         false,
         K::TransportFailure,
         true,
         QStringLiteral("登录失败, 原因:Connection refused"),
         {}},
        {"transport error without a caption",
         transport("timed out"),
         {},
         false,
         K::TransportFailure,
         true,
         QStringLiteral(", 原因:timed out"),
         {}},
        {"HTTP error status wins over a good body",
         body(ok, 500),
         login,
         false,
         K::TransportFailure,
         true,
         QStringLiteral("登录失败, 原因:HTTP 500"),
         {}},
        {"empty body", body(""), login, false, K::EmptyReply, false, {}, {}},
        {"empty 204", body("", 204), login, true, K::EmptyReply, false, {}, {}},
        {"not JSON", body("<html>502</html>"), login, false, K::NotJson, true, QStringLiteral("连接服务器失败."), {}},
        {"cut off", body(ok.left(ok.size() - 5)), {}, false, K::NotJson, true, QStringLiteral("连接服务器失败."), {}},
        {"array at the top",
         body(R"([{"msg":"成功"}])"),
         login,
         false,
         K::NotJson,
         true,
         QStringLiteral("连接服务器失败."),
         {}},
        {"exists",
         body(R"({"msg":"账号已存在"})"),
         {},
         false,
         K::AlreadyExists,
         true,
         QStringLiteral("登录失败，账号已存在"),
         {}},
        {"exists is tested before success",
         body(R"({"msg":"成功：账号存在","data":{}})"),
         login,
         false,
         K::AlreadyExists,
         true,
         QStringLiteral("登录失败，成功：账号存在"),
         {}},
        {"success with an object", body(ok), login, true, K::Success, false, {}, R"({"token":"t","user_id":"7"})"},
        {"success with a string", body(R"({"msg":"发送成功","data":"abc"})"), {}, false, K::Success, false, {}, "abc"},
        {"success with an array",
         body(R"({"msg":"成功","data":[1,"x"]})"),
         {},
         false,
         K::Success,
         false,
         {},
         R"([1,"x"])"},
        {"success with a number", body(R"({"msg":"成功","data":12})"), {}, false, K::Success, false, {}, "12"},
        {"success with null data",
         body(R"({"msg":"成功","data":null})"),
         login,
         false,
         K::MissingData,
         true,
         QStringLiteral("获取令牌错误！"),
         {}},
        {"success without data",
         body(R"({"msg":"成功"})"),
         {},
         false,
         K::MissingData,
         true,
         QStringLiteral("获取令牌错误！"),
         {}},
        {"other msg, no caption", body(R"({"msg":"密码错误"})"), {}, true, K::SilentRefusal, false, {}, {}},
        {"other msg after a credential login",
         body(R"({"msg":"密码错误"})"),
         login,
         true,
         K::CredentialCleared,
         false,
         {},
         {}},
        {"other msg",
         body(R"({"msg":"密码错误","data":{}})"),
         login,
         false,
         K::Refused,
         true,
         QStringLiteral("密码错误"),
         {}},
        {"no msg shows an empty box", body(R"({"code":1})"), login, false, K::Refused, true, QString(""), {}},
        {"numeric msg", body(R"({"msg":404})"), login, false, K::Refused, true, "404", {}},
        {"byte order mark",
         body("\xEF\xBB\xBF" + ok),
         login,
         false,
         K::Success,
         false,
         {},
         R"({"token":"t","user_id":"7"})"},
        {"over the size bound",
         body(ok + QByteArray(kMaxAccountReplyBytes, ' ')),
         login,
         false,
         K::NotJson,
         true,
         QStringLiteral("连接服务器失败."),
         {}},
    };
}

// Runs each row through the classifier once and compares all the visible fields, so a row with the
// right kind but the wrong text still fails.
TEST(ClassifyAccountReply, FollowsTheSendersOrder) {
    for (const ReplyCase& c : replyCases()) {
        SCOPED_TRACE(c.label);
        const AccountReply reply = ClassifyAccountReply(c.outcome, c.caption, c.credentialPair);
        EXPECT_EQ(reply.kind, c.kind);
        // ok() is true for Success alone; an empty reply or a silent refusal shows nothing and is
        // still a failure.
        EXPECT_EQ(reply.ok(), c.kind == K::Success);
        EXPECT_EQ(reply.showsMessage, c.shows);
        // Qt treats a null and an empty QString as equal, so rows written with {} accept either
        // one.
        EXPECT_EQ(reply.message, c.message);
        EXPECT_EQ(reply.ResultStr, c.resultStr);
    }
}

TEST(ClassifyAccountReply, HandsBackTheDataObjectAndMsg) {
    const AccountReply reply =
        ClassifyAccountReply(body(R"({"msg":"登录成功","data":{"user_id":7,"ext":{"uid":"u"}}})"), "x", false);
    // The object checks below mean something only for a successful reply, so the test ends here
    // otherwise.
    ASSERT_TRUE(reply.ok());
    EXPECT_EQ(reply.msg, QStringLiteral("登录成功"));
    EXPECT_TRUE(reply.dataIsObject);
    // The reply holds the number 7, and AccountReplyText turns it into text, so callers need not
    // care which form the server used.
    EXPECT_EQ(AccountReplyText(reply.data, "user_id"), "7");
    EXPECT_EQ(reply.data.value("ext").toObject().value("uid").toString(), "u");

    const AccountReply scalar = ClassifyAccountReply(body(R"({"msg":"成功","data":"abc"})"), "x", false);
    EXPECT_TRUE(scalar.ok());
    // Data that is not an object still counts as success, with its text in ResultStr. Callers that
    // need members must check dataIsObject, as data is then an empty object.
    EXPECT_FALSE(scalar.dataIsObject);
    EXPECT_TRUE(scalar.data.isEmpty());
}

TEST(ClassifyAccountReply, DecodesTheCharsetTheContentTypeNames) {
    // In UTF-16LE each ASCII character is followed by a zero byte, so these bytes would not parse
    // as JSON if they were read as UTF-8.
    AccountHttpOutcome outcome =
        body(QStringEncoder(QStringEncoder::Utf16LE)(QStringLiteral(R"({"msg":"账号已存在"})")));
    // The quotes and capitals are deliberate: the charset has to be found in this form as well.
    outcome.contentType = "application/json; charset=\"UTF-16LE\"";
    // The caption passed is "x", yet the message starts with the login wording. The prefix for
    // "exists" is fixed and does not come from the caption.
    EXPECT_EQ(ClassifyAccountReply(outcome, "x", false).message, QStringLiteral("登录失败，账号已存在"));

    // No charset, or one nobody knows: UTF-8.
    outcome = body(R"({"msg":"账号已存在"})");
    // An unknown charset name must not make the reply unreadable, so it is treated like a missing
    // one.
    for (const char* type : {"application/json", "text/html; charset=x-unknown-set", ""}) {
        outcome.contentType = type;
        EXPECT_EQ(ClassifyAccountReply(outcome, "x", false).kind, K::AlreadyExists) << type;
    }
}

TEST(ApplyAccountReply, ClearsTheCredentialPairOnlyWhenTheReplySaysSo) {
    AccountSession session;
    session.login_credential = "cred";
    session.credential_account = "bob";
    // Set so that the check further down can show that clearing the credential leaves the rest of
    // the session alone.
    session.user_id = "7";

    // With an empty caption the refusal is silent and the pair survives, even though the flag says
    // that a pair was used.
    ApplyAccountReply(ClassifyAccountReply(body(R"({"msg":"密码错误"})"), "", true), &session);
    EXPECT_EQ(session.login_credential, "cred");

    // The same body with a caption, and the flag now read from the session, gives
    // CredentialCleared. Classifying only decides; the session changes when the reply is applied.
    const AccountReply reply =
        ClassifyAccountReply(body(R"({"msg":"密码错误"})"), "登录失败", session.hasCredentialPair());
    ASSERT_EQ(reply.kind, K::CredentialCleared);
    ApplyAccountReply(reply, &session);
    // Both halves go together, so hasCredentialPair becomes false and a retry cannot reuse half of
    // the pair.
    EXPECT_TRUE(session.login_credential.isEmpty());
    EXPECT_TRUE(session.credential_account.isEmpty());
    EXPECT_EQ(session.user_id, "7");

    // The pair is gone, so the next failure is shown.
    EXPECT_EQ(ClassifyAccountReply(body(R"({"msg":"密码错误"})"), "登录失败", session.hasCredentialPair()).kind,
              K::Refused);
}

TEST(AccountReplyText, ReadsScalarsAsText) {
    QJsonObject object;
    object.insert("s", "text");
    // Larger than a 32-bit integer and stored as a double. It must come out as plain digits, where
    // formatting with six significant digits would give 1.23457e+11.
    object.insert("i", 123456789012.0);
    object.insert("f", 1.5);
    object.insert("t", true);
    object.insert("n", QJsonValue::Null);
    object.insert("o", QJsonObject());
    EXPECT_EQ(AccountReplyText(object, "s"), "text");
    EXPECT_EQ(AccountReplyText(object, "i"), "123456789012");
    EXPECT_EQ(AccountReplyText(object, "f"), "1.5");
    EXPECT_EQ(AccountReplyText(object, "t"), "true");
    // Null, an object and an absent name all read as empty text, so a caller cannot tell them
    // apart through this function.
    EXPECT_EQ(AccountReplyText(object, "n"), "");
    EXPECT_EQ(AccountReplyText(object, "o"), "");
    EXPECT_EQ(AccountReplyText(object, "absent"), "");
}

}  // namespace
}  // namespace oru::account
