// The account maintenance dialogs the controller opens over the main window.
#pragma once

#include "account/account_session.h"

namespace oru::core {

class IAccountDialogs {
public:
    virtual ~IAccountDialogs() = default;

    virtual void ShowNewAccount(account::AccountSession& session) = 0;
    virtual void ShowChangePassWord(account::AccountSession& session) = 0;
    virtual void ShowGetBackPassWord(account::AccountSession& session) = 0;
    virtual void ShowPhoneRegAccount(account::AccountSession& session) = 0;
};

// Until the dialogs are wired in: none opens.
class NoAccountDialogs : public IAccountDialogs {
public:
    void ShowNewAccount(account::AccountSession&) override {}
    void ShowChangePassWord(account::AccountSession&) override {}
    void ShowGetBackPassWord(account::AccountSession&) override {}
    void ShowPhoneRegAccount(account::AccountSession&) override {}
};

}  // namespace oru::core
