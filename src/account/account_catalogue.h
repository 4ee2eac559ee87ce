// The account service's requests as data: path, entries in the order they are added, and the failure caption.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>
#include <span>

#include "account/account_environment.h"
#include "account/account_session.h"

namespace oru::account {

// One kind per request the launcher sends; the two registrations share a path.
enum class AccountRequest : uint8_t {
    LoginParam,
    SecLoginParam,
    LoginQueryQQandWXUrl,
    LoginQueryQQandWXQuery,
    PhoneCodeParam,
    PhoneRegAccountParam,
    NewAccount,  // registration by account name (register dialog)
    ChangePasswdParam,
    RealNameParam,
    SendAddSmallAccount,
};

// Where an entry's value comes from.
enum class EntrySource : uint8_t {
    // configuration record
    Platform,
    CpGameId,
    Subject,
    GameId,
    AgentId,
    PlaceId,
    PromoteId,
    SdkAppId,
    SdkAppKey,
    SdkChannel,
    AppName,
    // the rest of the environment
    ServerId,
    Width,
    Height,
    OsName,
    DeviceId,
    ComputerName,
    EquipmentNumber,
    // session
    YxExtend,
    Domain,
    Alliance,
    PromotionId,
    PromotionType,
    CodeType,
    SmsToken,
    ExtraParam,
    Token,
    UserToken,
    UserBirthday,
    UserCertification,
    UserId,
    UserName,
    SmallUserName,
    Password,
    ExtUid,
    SmallId,
    SessionId,
    QueryKey,
    // derived
    LoginEvent,      // "password" or "phone" from the session's login mode
    ThirdLoginType,  // argument 0: "1" weixin, "2" qq, anything else drops the entry
    // fixed or given
    Literal,             // the rule's text
    Argument,            // the request's argument number `argument`
    ArgumentUrlEncoded,  // the same, percent-encoded once before the entry is built
};

enum class EntryPresence : uint8_t {
    Always,        // sent even with an empty value
    WhenNotEmpty,  // left out while the value is empty
};

struct EntryRule {
    const char* name;
    EntrySource source;
    EntryPresence presence = EntryPresence::Always;
    int argument = 0;
    const char* text = nullptr;
};

struct AccountRequestInfo {
    AccountRequest kind;
    const char* path;
    const char* caption;  // failure caption; empty for requests that send without one or read their own reply
    std::span<const char* const> arguments;  // argument names, in call order
    std::span<const EntryRule> outer;        // before "ext" and "sign"
    std::span<const EntryRule> extension;    // before the common tail
    std::span<const EntryRule> afterTail;    // after the common tail
    bool sortsExtension;                     // the extension list is sorted before packing
    bool viaSendPost;                        // false: the caller posts and reads the reply itself
};

// Every request, one row each.
std::span<const AccountRequestInfo> AccountRequests();
const AccountRequestInfo& AccountRequestInfoOf(AccountRequest kind);
// The fourteen entries that close every extension list.
std::span<const EntryRule> CommonExtensionTail();

struct AccountEntryLists {
    QStringList outer;
    QStringList extension;
};

// The two entry lists of a request, "name=value" texts in the order they are added. A missing argument is empty.
AccountEntryLists AccountRequestEntries(AccountRequest kind,
                                        const QStringList& arguments,
                                        const AccountEnvironment& env,
                                        const AccountSession& session);

}  // namespace oru::account
