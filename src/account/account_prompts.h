// What the account flows show the player: message boxes, the sub-account choice, the real-name dialog and the game
// start. The window side implements it; tests record it.
#pragma once

#include <QString>

#include "account/small_account.h"

namespace oru::account {

class IAccountPrompts {
public:
    virtual ~IAccountPrompts() = default;

    // A message box with the error icon and an OK button.
    virtual void showError(const QString& caption, const QString& text) = 0;
    // A message box with the information icon and an OK button.
    virtual void showInformation(const QString& caption, const QString& text) = 0;
    // A message box with the question icon and OK / Cancel; true on OK.
    virtual bool askOkCancel(const QString& caption, const QString& text) = 0;
    // Opens an address in the player's web browser.
    virtual void openUrl(const QString& url) = 0;
    // The sub-account choice, modal over the main window; it returns once the dialog has closed.
    virtual void chooseSubAccount(const SmallAccountList& list) = 0;
    // The real-name dialog, modal over the main window; it returns once the dialog has closed.
    virtual void showRealName() = 0;
    // The player is signed in (scan login): the game starts at once.
    virtual void startGame() = 0;
};

}  // namespace oru::account
