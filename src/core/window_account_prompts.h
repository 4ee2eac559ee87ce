// The account flows' message boxes and dialogs on the window side: modal over the main window, the sub-account
// choice as TFrmSmallAccount, whose sub-account login and game start go back through the controller, the real-name
// dialog, and what the account maintenance dialogs work with.
#pragma once

#include "account/account_prompts.h"
#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/small_account_host.h"

namespace oru::core {

class TuClientApp;

class WindowAccountPrompts : public account::IAccountPrompts,
                             public ui::ISmallAccountHost,
                             public ui::IAccountDialogHost {
public:
    explicit WindowAccountPrompts(TuClientApp& app) : m_app(app) {}

    // IAccountPrompts
    void showError(const QString& caption, const QString& text) override;
    void showInformation(const QString& caption, const QString& text) override;
    bool askOkCancel(const QString& caption, const QString& text) override;
    void openUrl(const QString& url) override;
    void chooseSubAccount(const account::SmallAccountList& list) override;
    // TFrmRealName, made for this showing and released after it, which signs the player out.
    void showRealName() override;
    void startGame() override;

    // ISmallAccountHost and IAccountDialogHost
    account::AccountSession& accountSession() override;
    bool SecLoginParam(const QString& secAccountId) override;
    void StartGame() override;
    bool SendAddSmallAccount(account::SmallAccountList* list, const QString& nickName) override;

    // IAccountDialogHost
    account::IAccountService& accountService() override;
    uint32_t tickCount() override;
    void showMessage(QWidget* over, const QString& caption, const QString& text, account::PromptIcon icon) override;
    bool PhoneCodeParam(int nType, const QString& phoneNumber) override;

private:
    TuClientApp& m_app;
};

}  // namespace oru::core
