// What the sub-account dialog works with: the account session and the controller's sub-account login, game start
// and sub-account adding.
#pragma once

#include <QString>

#include "account/account_session.h"
#include "account/small_account.h"

namespace oru::ui {

class ISmallAccountHost {
public:
    virtual ~ISmallAccountHost() = default;

    virtual account::AccountSession& accountSession() = 0;
    // True when the sub-account is signed in.
    virtual bool SecLoginParam(const QString& secAccountId) = 0;
    virtual void StartGame() = 0;
    // True when the sub-account was added; *list then holds the account's sub-accounts.
    virtual bool SendAddSmallAccount(account::SmallAccountList* list, const QString& nickName) = 0;
};

}  // namespace oru::ui
