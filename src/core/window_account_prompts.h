// The sign-in flows' message boxes and dialogs on the window side: modal over the main window, the sub-account
// choice as TFrmSmallAccount, whose sub-account login and game start go back through the controller.
#pragma once

#include "account/account_prompts.h"
#include "ui/dialogs/small_account_host.h"

namespace oru::core {

class TuClientApp;

class WindowAccountPrompts : public account::IAccountPrompts, public ui::ISmallAccountHost {
public:
    explicit WindowAccountPrompts(TuClientApp& app) : m_app(app) {}

    // IAccountPrompts
    void showError(const QString& caption, const QString& text) override;
    bool askOkCancel(const QString& caption, const QString& text) override;
    void openUrl(const QString& url) override;
    void chooseSubAccount(const account::SmallAccountList& list) override;
    // The real-name form comes with the account maintenance dialogs; until then the player is told in a message.
    void showRealName() override;
    void startGame() override;

    // ISmallAccountHost
    account::AccountSession& accountSession() override;
    bool SecLoginParam(const QString& secAccountId) override;
    void StartGame() override;
    bool SendAddSmallAccount(account::SmallAccountList* list, const QString& nickName) override;

private:
    TuClientApp& m_app;
};

}  // namespace oru::core
