// The sub-account lists of the login and add-sub-account replies.
#include "account/small_account.h"

#include <QJsonObject>

#include "account/account_reply.h"

namespace oru::account {

// Converts the sub-account arrays of two replies into the same list type, keeping the order of the
// elements and adding one entry for each. The login form fills gaps from alternative members,
// while the add form takes its members as they are.
SmallAccountList SmallAccountsFromLogin(const QJsonArray& smallList) {
    SmallAccountList list;
    for (const QJsonValue& value : smallList) {
        // An element that is not an object yields an empty one here, so it still gets an entry in
        // the list.
        const QJsonObject element = value.toObject();
        TSmallInfo info;
        info.nickname = AccountReplyText(element, QStringLiteral("nickname"));
        info.username = AccountReplyText(element, QStringLiteral("username"));
        info.smallId = AccountReplyText(element, QStringLiteral("small_id"));
        info.stk = AccountReplyText(element, QStringLiteral("small_token"));
        // The fallback depends on the resulting text being empty, so a small_id that is present
        // but holds "" also gives way to userid.
        if (info.smallId.isEmpty())
            info.smallId = AccountReplyText(element, QStringLiteral("userid"));
        if (info.stk.isEmpty())
            info.stk = AccountReplyText(element, QStringLiteral("token"));
        // An empty "nickname" stays an empty line; only a missing one gives way to the username.
        const QJsonValue nickname = element.value(QStringLiteral("nickname"));
        // Looks at the JSON value itself, because the text alone cannot tell an empty nickname
        // from a missing one; null counts as missing.
        if ((nickname.isUndefined() || nickname.isNull()) && !info.username.isEmpty())
            info.nickname = info.username;
        list.append(info);
    }
    return list;
}

SmallAccountList SmallAccountsFromAddReply(const QJsonArray& data) {
    SmallAccountList list;
    for (const QJsonValue& value : data) {
        const QJsonObject element = value.toObject();
        // The values fill TSmallInfo by position, so reordering its fields would mix them up; the
        // last one, stk, stays empty.
        list.append({AccountReplyText(element, QStringLiteral("nickname")),
                     AccountReplyText(element, QStringLiteral("username")),
                     AccountReplyText(element, QStringLiteral("small_id")), QString()});
    }
    return list;
}

}  // namespace oru::account
