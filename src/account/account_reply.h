// Reading the account service's replies and classifying them the way every account request's sender does.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>
#include <optional>

#include "account/account_session.h"

namespace oru::account {

// Replies beyond this are not read: nothing the service sends comes near it.
inline constexpr qsizetype kMaxAccountReplyBytes = 1 << 20;

inline constexpr char kConnectFailedText[] = "连接服务器失败.";
inline constexpr char kMissingDataText[] = "获取令牌错误！";
inline constexpr char kAlreadyExistsPrefix[] = "登录失败，";
// Every message box of the sender: this caption, the error icon, an OK button.
inline constexpr char kAccountMessageCaption[] = "提示";

// What the network layer saw of one exchange.
struct AccountHttpOutcome {
    QString transportError;  // non-empty when the exchange failed (refused, timed out, cut off, too large)
    int status = 200;        // HTTP status of a completed exchange
    QString contentType;     // the reply's Content-Type header
    QByteArray body;
};

enum class AccountReplyKind {
    Success,            // msg contains "成功" and "data" is present
    EmptyReply,         // nothing to read; no message
    NotJson,            // unreadable (not JSON, not an object, or over the bound)
    AlreadyExists,      // msg contains "存在"
    MissingData,        // msg contains "成功" but there is no "data"
    SilentRefusal,      // other msg with an empty caption; no message
    CredentialCleared,  // other msg right after a login that returned a credential; the pair is cleared
    Refused,            // other msg, shown as it is
    TransportFailure,   // transport error or HTTP error status
};

struct AccountReply {
    AccountReplyKind kind = AccountReplyKind::EmptyReply;
    QString msg;  // the reply's "msg" as text
    bool showsMessage = false;
    QString message;    // the message box text when showsMessage (it may be empty)
    QString ResultStr;  // on success: compact JSON of "data", or the text itself for a scalar
    QJsonObject data;   // on success: "data" when it is an object
    bool dataIsObject = false;

    bool ok() const { return kind == AccountReplyKind::Success; }
};

// Decodes the body in the character set the content type names (UTF-8 when it names none or an unknown one)
// and parses it; nothing when it is empty, over the bound, not JSON or not an object.
std::optional<QJsonObject> ParseAccountReply(const QByteArray& body, const QString& contentType);

// A member as text: strings as they are, numbers and Booleans written out, anything else (or absent) empty.
QString AccountReplyText(const QJsonObject& object, const QString& name);

// The sender's verdict on one exchange. aError is the request's failure caption; credentialPairSet tells
// whether the session holds a login credential or its account.
AccountReply ClassifyAccountReply(const AccountHttpOutcome& outcome, const QString& aError, bool credentialPairSet);

// How the two requests that read their own replies (registration by name, adding a sub-account) see one exchange.
enum class OwnReplyKind {
    EmptyReply,        // nothing to read; no message
    NotJson,           // "连接服务器失败."
    AlreadyExists,     // msg contains "存在" (tested first)
    Success,           // msg contains "成功"
    Other,             // any other msg
    TransportFailure,  // transport error or HTTP error status; `error` says which
};

struct OwnReply {
    OwnReplyKind kind = OwnReplyKind::EmptyReply;
    QString msg;
    QString error;      // TransportFailure: the error's message
    QJsonObject reply;  // the whole reply object when it parsed
};

OwnReply ReadOwnReply(const AccountHttpOutcome& outcome);

// The one change the sender makes to the session: clearing the credential pair.
void ApplyAccountReply(const AccountReply& reply, AccountSession* session);

}  // namespace oru::account
