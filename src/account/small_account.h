// The sub-accounts of a signed-in account, as the login and the add-sub-account replies list them.
#pragma once

#include <QJsonArray>
#include <QList>
#include <QString>

namespace oru::account {

// One line of the sub-account list; the line shows the nickname.
struct TSmallInfo {
    QString nickname;
    QString username;
    QString smallId;  // sent with the sub-account login
    QString stk;      // the sub-account's token as the reply gave it; kept only
};

using SmallAccountList = QList<TSmallInfo>;

// The login reply's "small_list": a missing small_id falls back to "userid", a missing small_token to "token", and
// an element without any "nickname" member is listed under its username.
SmallAccountList SmallAccountsFromLogin(const QJsonArray& smallList);

// The add-sub-account reply's "data": nickname, username and small_id of each element.
SmallAccountList SmallAccountsFromAddReply(const QJsonArray& data);

}  // namespace oru::account
