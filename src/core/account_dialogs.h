// The account maintenance dialogs the controller opens over the main window.
#pragma once

#include "core/account_session.h"

namespace oru::core {

class IAccountDialogs {
public:
    virtual ~IAccountDialogs() = default;

    virtual void ShowNewAccount(AccountSession& session) = 0;
    virtual void ShowChangePassWord(AccountSession& session) = 0;
    virtual void ShowGetBackPassWord(AccountSession& session) = 0;
    virtual void ShowPhoneRegAccount(AccountSession& session) = 0;
};

// Until the dialogs are wired in: none opens.
class NoAccountDialogs : public IAccountDialogs {
public:
    void ShowNewAccount(AccountSession&) override {}
    void ShowChangePassWord(AccountSession&) override {}
    void ShowGetBackPassWord(AccountSession&) override {}
    void ShowPhoneRegAccount(AccountSession&) override {}
};

}  // namespace oru::core
