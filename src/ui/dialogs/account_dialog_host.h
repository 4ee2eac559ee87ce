// What the account maintenance dialogs work with: the account session and service, the tick count their send-code
// countdowns measure with, and where their own message boxes go.
#pragma once

#include <QString>
#include <cstdint>

#include "account/account_session.h"
#include "account/account_validation.h"
#include "account/i_account_service.h"

class QWidget;

namespace oru::ui {

class IAccountDialogHost {
public:
    virtual ~IAccountDialogHost() = default;

    virtual account::AccountSession& accountSession() = 0;
    virtual account::IAccountService& accountService() = 0;
    virtual uint32_t tickCount() = 0;
    // A modal message box over `over` with one OK button.
    virtual void showMessage(QWidget* over, const QString& caption, const QString& text, account::PromptIcon icon) = 0;
    // Requests an SMS code; a login code (nType 5) also starts the main window's countdown.
    virtual bool PhoneCodeParam(int nType, const QString& phoneNumber) = 0;
};

}  // namespace oru::ui
