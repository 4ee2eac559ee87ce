// The request table and the step that turns a row into its two entry lists.
#include "account/account_catalogue.h"

#include <algorithm>

#include "account/account_params.h"
#include "account/form_encoding.h"

namespace oru::account {
namespace {

using S = EntrySource;

// Leaves presence at Always, so the entry is sent as "name=" even when its source is empty.
// Neither argument nor text is read for these sources.
constexpr EntryRule at(const char* name, EntrySource source) {
    return {name, source};
}
// For entries that should vanish rather than travel empty. appendEntries makes that decision from
// the value, after it has been looked up.
constexpr EntryRule ifSet(const char* name, EntrySource source) {
    return {name, source, EntryPresence::WhenNotEmpty};
}
// The index counts from zero into the argument list the caller passes, in the order given by the
// request's name array. It says nothing about where the entry lands in the output, which follows
// the rule order.
constexpr EntryRule arg(const char* name, int index) {
    return {name, S::Argument, EntryPresence::Always, index};
}
// The text is decoded as UTF-8 when the entry is built, and the pointer is stored as is, so it
// must outlive the table. String literals do.
constexpr EntryRule fixed(const char* name, const char* text) {
    return {name, S::Literal, EntryPresence::Always, 0, text};
}

// Appended to the extension of each request, including those whose own extension list is empty, so
// "ext" never packs an empty object. For unsorted requests this order is also the member order in
// the JSON.
constexpr EntryRule kTail[] = {
    at("sdk_app_id", S::SdkAppId),
    at("sdk_app_key", S::SdkAppKey),
    at("sdk_channel", S::SdkChannel),
    at("width", S::Width),
    at("height", S::Height),
    at("os", S::OsName),
    at("device_id", S::DeviceId),
    fixed("model", "pc"),
    fixed("sdk_ver", "1.0.0"),
    fixed("app_ver", "23.7.21.0"),
    at("domain", S::Domain),
    at("alliance", S::Alliance),
    at("promotion_id", S::PromotionId),
    at("promotion_type", S::PromotionType),
};

constexpr const char* kLoginArgs[] = {"Account", "Password"};
constexpr EntryRule kLoginOuter[] = {
    at("platform", S::Platform), at("cpgameid", S::CpGameId),  at("subject", S::Subject),    arg("username", 0),
    arg("password", 1),          at("code_type", S::CodeType), at("yx_extend", S::YxExtend),
};
// token is dropped while the session holds no sms_token, so the packed object then has one member
// fewer instead of an empty one.
constexpr EntryRule kLoginExt[] = {
    at("game_id", S::GameId),   at("server_id", S::ServerId),   at("agent_id", S::AgentId),
    at("place_id", S::PlaceId), at("promote_id", S::PromoteId), ifSet("token", S::SmsToken),
};
// Placed behind the common tail. The login row does not sort its extension, so event ends up as
// the last member of the packed JSON.
constexpr EntryRule kLoginAfterTail[] = {at("event", S::LoginEvent)};

constexpr const char* kSecLoginArgs[] = {"SecAccountId"};
constexpr EntryRule kSecLoginOuter[] = {
    at("platform", S::Platform), at("cpgameid", S::CpGameId), at("subject", S::Subject),
    arg("small_id", 0),          at("game_id", S::GameId),    at("yx_extend", S::YxExtend),
};
// Argument 0 travels twice in this request, as small_id in the outer list and as xaiohao here.
// Names go out exactly as spelled in the table, so correcting a spelling changes what is sent.
constexpr EntryRule kSecLoginExt[] = {
    at("server_id", S::ServerId),
    at("extra_param", S::ExtraParam),
    at("token", S::Token),
    ifSet("user_token", S::UserToken),
    at("birthday", S::UserBirthday),
    at("certification", S::UserCertification),
    at("userid", S::UserId),
    at("username", S::UserName),
    arg("xaiohao", 0),
    at("small_user_name", S::SmallUserName),
    at("password", S::Password),
    at("agent_id", S::AgentId),
    at("place_id", S::PlaceId),
    at("promote_id", S::PromoteId),
};

// No rule reads this argument through arg(). It is picked up by the ThirdLoginType source, which
// takes argument 0 itself.
constexpr const char* kThirdUrlArgs[] = {"nType"};
constexpr EntryRule kThirdUrlOuter[] = {
    ifSet("third_login_type", S::ThirdLoginType),
    at("platform", S::Platform),
    at("cpgameid", S::CpGameId),
    at("subject", S::Subject),
    at("game_id", S::GameId),
    at("agent_id", S::AgentId),
    at("server_id", S::ServerId),
    at("place_id", S::PlaceId),
    at("promote_id", S::PromoteId),
    at("yx_extend", S::YxExtend),
};

// Takes no call arguments: each value comes from the record, the environment or the session, so
// query_key must already be in the session when the entries are built.
constexpr EntryRule kThirdQueryOuter[] = {
    at("query_key", S::QueryKey), at("platform", S::Platform),  at("cpgameid", S::CpGameId),
    at("subject", S::Subject),    at("game_id", S::GameId),     at("agent_id", S::AgentId),
    at("server_id", S::ServerId), at("yx_extend", S::YxExtend),
};

constexpr const char* kPhoneCodeArgs[] = {"nType", "PhoneNumber"};
constexpr EntryRule kPhoneCodeOuter[] = {
    at("platform", S::Platform), at("cpgameid", S::CpGameId),  at("subject", S::Subject),
    at("game_id", S::GameId),    at("yx_extend", S::YxExtend),
};
// One argument fills two entries: with arguments "1" and a phone number, both type and code_type
// become "1".
constexpr EntryRule kPhoneCodeExt[] = {arg("type", 0), arg("code_type", 0), arg("phone", 1)};

constexpr const char* kPhoneRegArgs[] = {"sId", "sCode", "sUserName", "sPasswd2", "truename", "id_card"};
// The indices do not follow the entry order: username reads argument 2, phone argument 0, password
// argument 1 (sCode) and reg_pwd argument 3. Reordering the caller's arguments without changing
// these numbers would put values under the wrong names.
constexpr EntryRule kPhoneRegOuter[] = {
    at("platform", S::Platform),
    at("cpgameid", S::CpGameId),
    at("subject", S::Subject),
    arg("username", 2),
    arg("phone", 0),
    arg("password", 1),
    arg("reg_pwd", 3),
    at("yx_extend", S::YxExtend),
};
// Shares its path with the registration by account name. The literal type tells them apart, "2"
// here and "1" there.
constexpr EntryRule kPhoneRegExt[] = {
    at("game_id", S::GameId),
    at("server_id", S::ServerId),
    at("agent_id", S::AgentId),
    arg("truename", 4),
    arg("id_card", 5),
    at("place_id", S::PlaceId),
    at("promote_id", S::PromoteId),
    at("sessionid", S::SessionId),
    ifSet("token", S::SmsToken),
    fixed("type", "2"),
};

constexpr const char* kNewAccountArgs[] = {"username", "password", "truename", "id_card", "question", "answer"};
// The SDK app id is sent twice under different spellings, as sdkAppid in this list and as
// sdk_app_id in the common tail.
constexpr EntryRule kNewAccountOuter[] = {
    at("platform", S::Platform), at("cpgameid", S::CpGameId), at("subject", S::Subject), at("sdkAppid", S::SdkAppId),
    arg("username", 0),          arg("password", 1),          fixed("agreement", "1"),   at("yx_extend", S::YxExtend),
};
constexpr EntryRule kNewAccountExt[] = {
    at("game_id", S::GameId),
    at("server_id", S::ServerId),
    at("agent_id", S::AgentId),
    arg("truename", 2),
    arg("id_card", 3),
    arg("question", 4),
    arg("answer", 5),
    at("place_id", S::PlaceId),
    at("promote_id", S::PromoteId),
    fixed("type", "1"),
};

constexpr const char* kChangePasswdArgs[] = {"sAccount", "sPasswd1", "sPasswd2", "sCode"};
constexpr EntryRule kChangePasswdOuter[] = {
    at("platform", S::Platform), at("cpgameid", S::CpGameId),  at("subject", S::Subject),
    arg("username", 0),          at("yx_extend", S::YxExtend),
};
// Both passwords and the code travel only inside the packed extension. The outer list carries just
// the account name from argument 0.
constexpr EntryRule kChangePasswdExt[] = {arg("code", 3), arg("password", 1), arg("repassword", 2)};

constexpr const char* kRealNameArgs[] = {"CardName", "CardId"};
// truename is written out as a braced rule because the helpers do not cover ArgumentUrlEncoded.
// The encoding happens before signing, so the sign digests the percent-encoded name and not the
// plain one.
constexpr EntryRule kRealNameOuter[] = {
    at("platform", S::Platform),
    at("cpgameid", S::CpGameId),
    at("subject", S::Subject),
    at("userid", S::ExtUid),
    at("small_id", S::SmallId),
    at("game_id", S::GameId),
    {"truename", S::ArgumentUrlEncoded, EntryPresence::Always, 0},
    arg("id_card", 1),
    at("yx_extend", S::YxExtend),
};
// The order here has no effect on the result, since this request sorts its extension together with
// the common tail before packing.
constexpr EntryRule kRealNameExt[] = {
    at("device_name", S::ComputerName),
    at("equipment_num", S::EquipmentNumber),
    at("token", S::Token),
    at("sessionid", S::SessionId),
    at("place_id", S::PlaceId),
    at("promote_id", S::PromoteId),
    at("game_name", S::AppName),
    at("username", S::UserName),
};

// Sender and the list to fill are the caller's business; only the nickname travels.
constexpr const char* kAddSmallArgs[] = {"sNickName"};
// ext_uid is sent under two names, userid and user_id. They stay separate entries, and in the
// sorted list user_id comes first because "_" precedes "i" in character order.
constexpr EntryRule kAddSmallOuter[] = {
    at("platform", S::Platform),  at("cpgameid", S::CpGameId), at("subject", S::Subject), at("game_id", S::GameId),
    at("yx_extend", S::YxExtend), at("userid", S::ExtUid),     at("token", S::Token),     at("username", S::UserName),
    at("user_id", S::ExtUid),     arg("nickname", 0),
};

using R = AccountRequest;
// The spans point into the constant arrays above, which live as long as the program. Fields are
// positional, so the two closing flags are sortsExtension and then viaSendPost. Rows are found by
// kind and may be reordered, except that the first one doubles as the fallback of
// AccountRequestInfoOf.
const AccountRequestInfo kRequests[] = {
    {R::LoginParam, "/v1/login", "登录失败", kLoginArgs, kLoginOuter, kLoginExt, kLoginAfterTail, false, true},
    {R::SecLoginParam, "/v1/sec_login", "小号登录失败", kSecLoginArgs, kSecLoginOuter, kSecLoginExt, {}, false, true},
    {R::LoginQueryQQandWXUrl, "/v1/get_third_login_url", "", kThirdUrlArgs, kThirdUrlOuter, {}, {}, false, true},
    {R::LoginQueryQQandWXQuery, "/v1/get_third_login_result", "", {}, kThirdQueryOuter, {}, {}, false, true},
    {R::PhoneCodeParam,
     "/v1/phone_code",
     "手机验证码",
     kPhoneCodeArgs,
     kPhoneCodeOuter,
     kPhoneCodeExt,
     {},
     false,
     true},
    {R::PhoneRegAccountParam,
     "/v1/reg",
     "手机注册账号失败",
     kPhoneRegArgs,
     kPhoneRegOuter,
     kPhoneRegExt,
     {},
     false,
     true},
    {R::NewAccount, "/v1/reg", "", kNewAccountArgs, kNewAccountOuter, kNewAccountExt, {}, false, false},
    {R::ChangePasswdParam,
     "/v1/edit_user",
     "用户修改密码",
     kChangePasswdArgs,
     kChangePasswdOuter,
     kChangePasswdExt,
     {},
     false,
     true},
    {R::RealNameParam, "/v1/bind_name", "实名认证", kRealNameArgs, kRealNameOuter, kRealNameExt, {}, true, true},
    {R::SendAddSmallAccount, "/v1/add_small", "", kAddSmallArgs, kAddSmallOuter, {}, {}, false, false},
};

QString thirdLoginType(const QString& nType) {
    if (nType == QLatin1String("1"))
        return QStringLiteral("weixin");
    if (nType == QLatin1String("2"))
        return QStringLiteral("qq");
    // The empty result is what makes the ifSet rule drop third_login_type for other values.
    return QString();
}

// Looks up one rule's value without changing the environment or the session, so the same inputs
// give the same text. The result is raw: apart from ArgumentUrlEncoded, nothing is escaped here.
QString entryValue(const EntryRule& rule,
                   const QStringList& args,
                   const AccountEnvironment& env,
                   const AccountSession& session) {
    // There is no default label, so a compiler with switch warnings enabled can point out a newly
    // added source that has no case.
    switch (rule.source) {
        case S::Platform:
            return env.record.sPlatform;
        case S::CpGameId:
            return env.record.sCpGameId;
        case S::Subject:
            return env.record.sSubject;
        case S::GameId:
            return env.record.sGameId;
        case S::AgentId:
            return env.record.sAgentId;
        case S::PlaceId:
            return env.record.sPlaceId;
        case S::PromoteId:
            return env.record.sPromoteId;
        case S::SdkAppId:
            return env.record.sSdkAppId;
        case S::SdkAppKey:
            return env.record.sSdkAppKey;
        case S::SdkChannel:
            return env.record.sSdkChannel;
        case S::AppName:
            return env.record.sAppName;
        case S::ServerId:
            return QString::number(env.serverId);
        case S::Width:
            return QString::number(env.width);
        case S::Height:
            return QString::number(env.height);
        case S::OsName:
            return env.osName;
        case S::DeviceId:
            return env.deviceId;
        case S::ComputerName:
            return env.computerName;
        case S::EquipmentNumber:
            return env.equipmentNumber;
        case S::YxExtend:
            return session.yx_extend;
        case S::Domain:
            return session.domain;
        case S::Alliance:
            return session.alliance;
        case S::PromotionId:
            return session.promotion_id;
        case S::PromotionType:
            return session.promotion_type;
        case S::CodeType:
            return session.code_type;
        case S::SmsToken:
            return session.sms_token;
        case S::ExtraParam:
            return session.extra_param;
        case S::Token:
            return session.token;
        case S::UserToken:
            return session.user_token;
        case S::UserBirthday:
            return session.user_birthday;
        case S::UserCertification:
            return session.user_certification;
        case S::UserId:
            return session.user_id;
        case S::UserName:
            return session.user_name;
        case S::SmallUserName:
            return session.small_user_name;
        case S::Password:
            return session.password;
        case S::ExtUid:
            return session.ext_uid;
        case S::SmallId:
            return session.small_id;
        case S::SessionId:
            return session.sessionid;
        case S::QueryKey:
            return session.query_key;
        case S::LoginEvent:
            return session.login_by_password ? QStringLiteral("password") : QStringLiteral("phone");
        case S::ThirdLoginType:
            // Reads argument 0 regardless of rule.argument, so a request using this source must
            // pass its type first.
            return thirdLoginType(args.value(0));
        case S::Literal:
            return QString::fromUtf8(rule.text);
        case S::Argument:
            // value() yields an empty string for an index past the end, where at() would assert. A
            // caller that passes too few arguments therefore sends empty entries.
            return args.value(rule.argument);
        case S::ArgumentUrlEncoded:
            // Latin-1 loses nothing here because percent-encoded text is plain ASCII.
            return QString::fromLatin1(FormUrlEncode(args.value(rule.argument)));
    }
    // Reached only if the source holds a number outside the enumeration.
    return QString();
}

// Adds to the list without clearing it, which lets AccountRequestEntries build one extension from
// three rule lists in successive calls.
void appendEntries(std::span<const EntryRule> rules,
                   const QStringList& args,
                   const AccountEnvironment& env,
                   const AccountSession& session,
                   QStringList* out) {
    for (const EntryRule& rule : rules) {
        const QString value = entryValue(rule, args, env, session);
        // Both conditions are needed: an Always rule with an empty value still yields "birthday=",
        // while a WhenNotEmpty rule yields nothing.
        if (rule.presence == EntryPresence::WhenNotEmpty && value.isEmpty())
            continue;
        // Names must be ASCII and free of "=", because the packing and sorting steps split at the
        // first one. The value may contain "=" itself.
        out->append(QString::fromLatin1(rule.name) + QLatin1Char('=') + value);
    }
}

}  // namespace

std::span<const AccountRequestInfo> AccountRequests() {
    return kRequests;
}

// A linear search over the small table. A kind without a row gets the login row rather than an
// error, so a new enumerator needs its row added as well.
const AccountRequestInfo& AccountRequestInfoOf(AccountRequest kind) {
    const auto it = std::find_if(std::begin(kRequests), std::end(kRequests),
                                 [kind](const AccountRequestInfo& info) { return info.kind == kind; });
    return it != std::end(kRequests) ? *it : kRequests[0];
}

std::span<const EntryRule> CommonExtensionTail() {
    return kTail;
}

// Resolves the row, fills the outer list, then builds the extension as own entries, common tail
// and after-tail entries. For LoginQueryQQandWXQuery, whose two extension spans are empty, this
// gives 8 outer entries and the 14 of the tail. The outer list is left unsorted, since
// BuildAccountParams sorts it once "ext" has joined.
AccountEntryLists AccountRequestEntries(AccountRequest kind,
                                        const QStringList& arguments,
                                        const AccountEnvironment& env,
                                        const AccountSession& session) {
    const AccountRequestInfo& info = AccountRequestInfoOf(kind);
    AccountEntryLists lists;
    appendEntries(info.outer, arguments, env, session, &lists.outer);
    appendEntries(info.extension, arguments, env, session, &lists.extension);
    appendEntries(kTail, arguments, env, session, &lists.extension);
    appendEntries(info.afterTail, arguments, env, session, &lists.extension);
    // Must follow all three appends, or the tail would stay outside the sorted order.
    if (info.sortsExtension)
        SortAccountEntries(&lists.extension);
    return lists;
}

}  // namespace oru::account
