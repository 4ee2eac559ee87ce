// The account service's flows.
#include "account/account_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QUrl>

#include "account/account_environment_source.h"
#include "account/account_log.h"
#include "account/account_prompts.h"
#include "account/form_encoding.h"

namespace oru::account {
namespace {

// Runs the player's account requests and copies what the replies carry into the caller's
// AccountSession. Most flows build a request with prepare and send it through post and SendPost,
// which classify the reply, update the credential pair and show message boxes; the flow then
// parses the returned "data" text again. Registration by name and adding a sub-account go through
// postOwn and interpret the reply themselves. attach supplies the prompts and the environment;
// without prompts the flows still run but show nothing. Several flows clear the session's user_id
// on their way out so that the player does not count as signed in.
constexpr int kLoginCodeType = 5;
const QString kCaption = QString::fromUtf8(kAccountMessageCaption);

// QJsonObject::value gives Undefined for a missing member, so absent and null are treated alike.
// An empty string, 0 or {} is present.
bool present(const QJsonValue& value) {
    return !value.isUndefined() && !value.isNull();
}

QString text(const QJsonObject& object, const char* name) {
    return AccountReplyText(object, QString::fromLatin1(name));
}

// The ids and tokens a login or scan-login reply signs the player in with.
void takeSignIn(const QJsonObject& reply, AccountSession& session) {
    // Each field is overwritten, with empty text when the reply lacks the member. ext_uid and
    // ext_token keep the account's own values when a sub-account login later replaces user_id and
    // token.
    session.user_id = text(reply, "user_id");
    session.original_user_id = text(reply, "original_user_id");
    session.ext_uid = session.user_id;
    session.token = text(reply, "token");
    session.ext_token = session.token;
}

// What the "ext" object of a verified account's reply carries for the game start.
void takeVerifiedExt(const QJsonObject& ext, AccountSession& session) {
    // These four are replaced even by empty text, whereas user_name below keeps its earlier value
    // unless the reply brings a name.
    session.extra_param = text(ext, "extra_param");
    session.user_birthday = text(ext, "user_birthday");
    session.user_certification = text(ext, "user_certification");
    session.uid = text(ext, "uid");
    if (const QString name = text(ext, "username"); !name.isEmpty())
        session.user_name = name;
}

}  // namespace

// m_exchange is built from m_settings because the parameter has been moved from by then. This
// relies on m_settings being declared before m_exchange in the class, as members are initialised
// in declaration order.
AccountService::AccountService(AccountServiceSettings settings, QObject* parent)
    : IAccountService(parent), m_settings(std::move(settings)), m_exchange(m_settings.limits) {}

// Only the addresses are kept, so both objects must outlive the service or be replaced by another
// attach.
void AccountService::attach(IAccountPrompts& prompts, const IAccountEnvironmentSource& environment) {
    m_prompts = &prompts;
    m_environment = &environment;
}

void AccountService::showError(const QString& caption, const QString& text) {
    // Logged like the status line, so what the player was told is in the log too.
    qCWarning(lcAccount).noquote() << "message:" << caption + u':' << text;
    if (m_prompts)
        m_prompts->showError(caption, text);
}

void AccountService::showInformation(const QString& caption, const QString& text) {
    qCInfo(lcAccount).noquote() << "message:" << caption + u':' << text;
    if (m_prompts)
        m_prompts->showInformation(caption, text);
}

// Posts the ready-made body, where SendPost encodes its entries itself. ApplyAccountReply is not
// involved, so a refusal on this path leaves the credential pair untouched.
std::optional<OwnReply> AccountService::postOwn(const AccountPost& request) {
    const std::optional<AccountHttpOutcome> outcome = m_exchange.post(request.url, request.body);
    if (!outcome)
        return std::nullopt;
    return ReadOwnReply(*outcome);
}

// Message boxes for the failures are shown here, so a caller that gets false just returns. An
// empty reply gives false without a message. With failure "注册失败" and status 500 the player reads
// "注册失败, 原因:HTTP 500".
bool AccountService::ownReplyLeftToRead(const OwnReply& reply, const QString& failure) {
    switch (reply.kind) {
        case OwnReplyKind::EmptyReply:
            return false;
        case OwnReplyKind::TransportFailure:
            showError(kCaption, QStringLiteral("%1, 原因:%2").arg(failure, reply.error));
            return false;
        case OwnReplyKind::NotJson:
            showError(kCaption, QString::fromUtf8(kConnectFailedText));
            return false;
        case OwnReplyKind::AlreadyExists:
            showError(kCaption, failure + QStringLiteral("，") + reply.msg);
            return false;
        case OwnReplyKind::Success:
        case OwnReplyKind::Other:
            break;
    }
    return true;
}

AccountPost AccountService::prepare(AccountRequest kind,
                                    const QStringList& arguments,
                                    const AccountSession& session) const {
    // Asked for anew on each request, so a changed environment takes effect at once. Before attach
    // a default-constructed one is used.
    const AccountEnvironment environment = m_environment ? m_environment->accountEnvironment() : AccountEnvironment();
    return PrepareAccountPost(kind, arguments, environment, session, m_settings.baseUrl, m_settings.signKey);
}

bool AccountService::SendPost(AccountSession& session,
                              const QString& aUrl,
                              const QString& aError,
                              const QStringList& aParamList,
                              QString* ResultStr) {
    const std::optional<AccountHttpOutcome> outcome = m_exchange.post(aUrl, FormBody(aParamList));
    if (!outcome)
        return false;
    // The pair is read before ApplyAccountReply can clear it; the other way round, the refusal
    // meant to pass silently would show a message.
    const AccountReply reply = ClassifyAccountReply(*outcome, aError, session.hasCredentialPair());
    ApplyAccountReply(reply, &session);
    // Writes only the path and the kind number, which keeps the posted entries and the reply's
    // tokens out of this log line.
    qCDebug(lcAccount).noquote() << QUrl(aUrl).path() << "reply kind" << static_cast<int>(reply.kind);
    if (reply.showsMessage)
        showError(kCaption, reply.message);
    if (!reply.ok())
        return false;
    *ResultStr = reply.ResultStr;
    return true;
}

// The request's caption becomes aError, which does double duty: it starts the transport error
// text, and when empty it makes a refusal silent.
bool AccountService::post(AccountSession& session, const AccountPost& request, QString* data) {
    return SendPost(session, request.url, request.caption, request.entries, data);
}

// Expects the text compactText produced, so an object survives the round trip through JSON. A
// string value whose own text is a JSON object is accepted as well, since compactText drops the
// outer quotes.
std::optional<QJsonObject> AccountService::dataObject(const QString& data) {
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (document.isObject())
        return document.object();
    // A success whose data is no object: handled as a failed request.
    showError(kCaption, QString::fromUtf8(kConnectFailedText));
    return std::nullopt;
}

void AccountService::SetLoginPasswd(AccountSession& session, bool byPassword) {
    session.login_by_password = byPassword;
}

bool AccountService::PhoneCodeParam(AccountSession& session, int nType, const QString& phoneNumber) {
    QString data;
    if (!post(session, prepare(AccountRequest::PhoneCodeParam, {QString::number(nType), phoneNumber}, session), &data))
        return false;
    // Data that is no object still counts as success, and sessionid and sms_token then keep their
    // earlier values.
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (document.isObject()) {
        const QJsonObject reply = document.object();
        // Other code types leave code_type alone, so asking for a code in another form does not
        // disturb the login's value.
        if (nType == kLoginCodeType && present(reply.value(QStringLiteral("code_type"))))
            session.code_type = text(reply, "code_type");
        session.sessionid = text(reply, "sessionid");
        session.sms_token = text(reply, "token");
    }
    return true;
}

void AccountService::LoginParam(AccountSession& session, const QString& account, const QString& password) {
    // Both are stored before the request goes out, so they stay in the session even when the login
    // fails.
    session.user_name = account;
    session.password = password;
    QString data;
    if (post(session, prepare(AccountRequest::LoginParam, {account, password}, session), &data))
        LoginParamReturn(session, account, data);
}

// Ends in one of three ways. Verified without "ext" keeps user_id and returns. Verified with "ext"
// offers the sub-accounts and then clears user_id. Unverified prompts for the real-name check and
// clears both user_id and small_id.
void AccountService::LoginParamReturn(AccountSession& session, const QString& account, const QString& data) {
    const std::optional<QJsonObject> reply = dataObject(data);
    if (!reply)
        return;
    session.user_name = account;
    // toInt gives 0 for absent, empty or non-numeric text, so each of those counts as unverified.
    // The number 1 and the string "1" both give 1, but a JSON true arrives as the text "true" and
    // gives 0.
    const int isReal = text(*reply, "is_real").toInt();
    const QString realUrl = text(*reply, "real_url");

    takeSignIn(*reply, session);
    session.user_token = text(*reply, "user_token");
    session.login_credential = text(*reply, "login_credential");
    // A returned credential also sets up the one silent refusal: the next captioned request the
    // service turns down is classified as CredentialCleared, and the pair is dropped.
    if (!session.login_credential.isEmpty())
        session.credential_account = account;
    const QJsonValue extValue = reply->value(QStringLiteral("ext"));
    const bool hasExt = extValue.isObject();
    const QJsonObject ext = extValue.toObject();
    const QJsonValue smallList = ext.value(QStringLiteral("small_list"));

    if (isReal != 0) {
        // Verified without "ext": signed in; the next start button click starts the game.
        if (!hasExt)
            return;
        takeVerifiedExt(ext, session);
        // Has to run while user_id is still set, because a sub-account login made during the
        // choice sends the account's user id. An empty array still opens the choice.
        if (smallList.isArray() && m_prompts)
            m_prompts->chooseSubAccount(SmallAccountsFromLogin(smallList.toArray()));
        // A chosen sub-account has started the game by now; any later attempt needs a new login.
        session.user_id.clear();
        return;
    }

    if (hasExt) {
        // Takes the first sub-account as the current one. small_id is cleared again at the end, so
        // it lasts only through the prompts below, while small_user_name stays.
        if (const QJsonArray list = smallList.toArray(); smallList.isArray() && !list.isEmpty()) {
            const QJsonObject first = list.first().toObject();
            session.small_id = text(first, "small_id");
            session.small_user_name = text(first, "username");
        }
        if (const QString name = text(ext, "username"); !name.isEmpty())
            session.user_name = name;
    }
    if (!realUrl.isEmpty()) {
        if (m_prompts &&
            m_prompts->askOkCancel(QStringLiteral("实名认证提示"),
                                   QStringLiteral("检测账户未实名认证，确认跳转到网站进行实名认证？\r\n") + realUrl))
            m_prompts->openUrl(realUrl);
    } else if (m_prompts) {
        m_prompts->showRealName();
    }
    // Cleared after the prompts, so a request sent while one of them is still running finds the
    // ids in the session.
    session.user_id.clear();
    session.small_id.clear();
}

bool AccountService::SecLoginParam(AccountSession& session, const QString& secAccountId) {
    // The request still carries the account's user id; from here on only the sub-account's counts.
    const AccountPost request = prepare(AccountRequest::SecLoginParam, {secAccountId}, session);
    // The request is already built, so clearing now does not affect it. Each failing return below
    // therefore leaves user_id empty, and a failed sub-account login cannot pass for the main
    // account.
    session.user_id.clear();
    QString data;
    if (!post(session, request, &data))
        return false;
    const std::optional<QJsonObject> reply = dataObject(data);
    if (!reply)
        return false;
    const QString token = text(*reply, "token");
    // "ext" wins over a top-level "user_id": with small_id "7" inside it and user_id "3" beside
    // it, the session gets "7". An "ext" without a usable small_id fails without a message instead
    // of falling through.
    if (present(reply->value(QStringLiteral("ext")))) {
        session.user_id = text(reply->value(QStringLiteral("ext")).toObject(), "small_id");
        if (session.user_id.isEmpty())
            return false;
        if (!token.isEmpty())
            session.token = token;
        return true;
    }
    // The second reply shape. "token" is preferred, then "game_token"; when both are empty the
    // session keeps the token it had from the account login.
    if (present(reply->value(QStringLiteral("user_id")))) {
        session.user_id = text(*reply, "user_id");
        if (session.user_id.isEmpty())
            return false;
        if (!token.isEmpty())
            session.token = token;
        else if (const QString gameToken = text(*reply, "game_token"); !gameToken.isEmpty())
            session.token = gameToken;
        return true;
    }
    showError(kCaption, QStringLiteral("小号登录失败，错误1001！"));
    return false;
}

bool AccountService::SendAddSmallAccount(AccountSession& session, SmallAccountList* list, const QString& nickName) {
    const std::optional<OwnReply> reply = postOwn(prepare(AccountRequest::SendAddSmallAccount, {nickName}, session));
    if (!reply || !ownReplyLeftToRead(*reply, QStringLiteral("添加失败")))
        return false;
    // The service's own msg is shown unchanged here, without the "添加失败" prefix the shared failures
    // carry.
    if (reply->kind == OwnReplyKind::Other) {
        showError(QStringLiteral("提示1"), reply->msg);
        return false;
    }
    // When "data" is no array, *list stays as it was and the result is still true, so true does
    // not prove that the list was refilled.
    if (const QJsonValue data = reply->reply.value(QStringLiteral("data")); data.isArray())
        *list = SmallAccountsFromAddReply(data.toArray());
    return true;
}

bool AccountService::LoginQueryQQandWXUrl(AccountSession& session, ScanLoginKind kind) {
    QString data;
    const QStringList arguments{QString::number(static_cast<int>(kind))};
    if (!post(session, prepare(AccountRequest::LoginQueryQQandWXUrl, arguments, session), &data))
        return false;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    if (!document.isObject())
        return false;
    const QJsonObject reply = document.object();
    // Stored before the checks below, so a false return may leave a new or an empty key behind.
    // The poll passes no arguments and depends on the session for it.
    session.query_key = text(reply, "query_key");
    const QString pageUrl = text(reply, "third_login_url");
    if (session.query_key.isEmpty() || pageUrl.isEmpty())
        return false;
    // Only a web page goes to the browser; anything else could start a local program through the shell.
    const QUrl page(pageUrl);
    // QUrl gives the scheme in lower case, so "HTTPS" passes as well. A relative address has an
    // empty scheme and is refused along with "file" and the like.
    if (!page.isValid() || (page.scheme() != QLatin1String("http") && page.scheme() != QLatin1String("https"))) {
        qCWarning(lcAccount) << "scan-login page is not a web address; not opened";
        return false;
    }
    if (m_prompts)
        m_prompts->openUrl(pageUrl);
    return true;
}

IAccountService::ScanPoll AccountService::LoginQueryQQandWXQuery(AccountSession& session) {
    // A tick that arrives while an earlier poll's message or dialog is still up does nothing.
    if (m_scanReplyOpen)
        return ScanPoll::Pending;
    // Setting and resetting the flag around scanPoll covers all of that method's returns in one
    // place. A plain bool suffices as long as the ticks come in on the same thread, nested inside
    // the running call.
    m_scanReplyOpen = true;
    const ScanPoll result = scanPoll(session);
    m_scanReplyOpen = false;
    return result;
}

// Pending covers a failed post, data that is no object and an unverified player alike; Ended is
// returned only for a verified one.
IAccountService::ScanPoll AccountService::scanPoll(AccountSession& session) {
    QString data;
    if (!post(session, prepare(AccountRequest::LoginQueryQQandWXQuery, {}, session), &data))
        return ScanPoll::Pending;
    const QJsonDocument document = QJsonDocument::fromJson(data.toUtf8());
    // Data that is no object carries no result: as if nobody had scanned yet.
    if (!document.isObject())
        return ScanPoll::Pending;
    const QJsonObject reply = document.object();
    const int isReal = text(reply, "is_real").toInt();
    // Runs ahead of the is_real check, so the ids are already in the session while the real-name
    // form is up.
    takeSignIn(reply, session);
    const QJsonValue extValue = reply.value(QStringLiteral("ext"));

    if (isReal == 0) {
        if (m_prompts)
            m_prompts->showRealName();
        // Closing the real-name form signs the player out; the poll runs on until its minute is over.
        session.user_id.clear();
        session.small_id.clear();
        return ScanPoll::Pending;
    }
    // The session is filled before startGame so that the start finds the values there. Unlike the
    // password login, user_id is kept. Without "ext" the poll ends but no game is started from
    // here.
    if (extValue.isObject()) {
        const QJsonObject ext = extValue.toObject();
        takeVerifiedExt(ext, session);
        session.small_id = text(ext, "small_id");
        if (m_prompts)
            m_prompts->startGame();
    }
    // Signed in: a further poll would only sign in (and start) again.
    return ScanPoll::Ended;
}

// ---- maintenance

bool AccountService::registerAccount(AccountSession& session, const NewAccountFields& fields) {
    // The list is positional: prepare passes it on without names, so the order here must match
    // what the request's builder expects.
    const QStringList arguments{fields.edID, fields.edPwd, fields.edName, fields.EditNo, fields.edQ1, fields.edA1};
    const std::optional<OwnReply> reply = postOwn(prepare(AccountRequest::NewAccount, arguments, session));
    if (!reply || !ownReplyLeftToRead(*reply, QStringLiteral("注册失败")))
        return false;
    if (reply->kind == OwnReplyKind::Other) {
        showError(kCaption, reply->msg);
        return false;
    }
    const QJsonValue dataValue = reply->reply.value(QStringLiteral("data"));
    // ReadOwnReply does not look at "data", so the MissingData case that SendPost handles for
    // other requests is checked here, with the same text.
    if (!present(dataValue)) {
        showError(kCaption, QString::fromUtf8(kMissingDataText));
        return false;
    }
    const QJsonObject data = dataValue.toObject();
    session.user_name = fields.edID;
    session.user_id = text(data, "user_id");
    session.token = text(data, "token");
    // The service's name for the account, if it sends one, replaces the typed edID in the session.
    if (const QJsonValue ext = data.value(QStringLiteral("ext")); present(ext)) {
        session.uid = text(ext.toObject(), "uid");
        if (const QString name = text(ext.toObject(), "username"); !name.isEmpty())
            session.user_name = name;
    }
    showInformation(kCaption, QStringLiteral("注册成功。"));
    // Registered, not signed in: the player still logs in.
    session.user_id.clear();
    return true;
}

bool AccountService::PhoneRegAccountParam(AccountSession& session,
                                          const QString& sId,
                                          const QString& sCode,
                                          const QString& sUserName,
                                          const QString& sPasswd2,
                                          const QString& truename,
                                          const QString& id_card) {
    const QStringList arguments{sId, sCode, sUserName, sPasswd2, truename, id_card};
    QString data;
    if (!post(session, prepare(AccountRequest::PhoneRegAccountParam, arguments, session), &data))
        return false;
    // Text that is no JSON object gives an empty object here, so "ext" counts as absent and the
    // method returns false without a message, although the service reported success.
    const QJsonValue ext = QJsonDocument::fromJson(data.toUtf8()).object().value(QStringLiteral("ext"));
    if (!present(ext))
        return false;
    // Only uid, user_name and small_id are taken; user_id is left alone, so this registration does
    // not sign the player in either.
    const QJsonObject extObject = ext.toObject();
    session.uid = text(extObject, "uid");
    if (const QString name = text(extObject, "username"); !name.isEmpty())
        session.user_name = name;
    session.small_id = text(extObject, "small_id");
    showInformation(QStringLiteral("账号注册"), QStringLiteral("注册成功。"));
    return true;
}

// The reply's "data" is required by SendPost but not used here. Nothing is copied into the
// session, so its stored password stays the one from the last login attempt.
bool AccountService::ChangePasswdParam(AccountSession& session,
                                       const QString& sAccount,
                                       const QString& sPasswd1,
                                       const QString& sPasswd2,
                                       const QString& sCode) {
    QString data;
    const QStringList arguments{sAccount, sPasswd1, sPasswd2, sCode};
    return post(session, prepare(AccountRequest::ChangePasswdParam, arguments, session), &data);
}

// True needs both "成功" in msg and a "data" member; a success without "data" shows the missing-data
// text and gives false.
bool AccountService::RealNameParam(AccountSession& session, const QString& CardName, const QString& CardId) {
    QString data;
    return post(session, prepare(AccountRequest::RealNameParam, {CardName, CardId}, session), &data);
}

// Implements the interface's method with unnamed parameters because none is read. The session
// stays unchanged, and the caller gets no result to check.
void AccountService::SendGetBackPassWord(AccountSession&,
                                         const QString&,
                                         const QString&,
                                         const QString&,
                                         const QString&,
                                         const QString&,
                                         const QString&,
                                         const QString&) {
    // The account service offers no recovery request; the form's values go nowhere.
    qCDebug(lcAccount) << "password recovery has no request behind it; nothing sent";
}

}  // namespace oru::account
