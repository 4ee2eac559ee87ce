// The account flows' message boxes and dialogs on the window side.
#include "core/window_account_prompts.h"

#include <QMessageBox>

#include "core/tu_client_app.h"
#include "platform/platform.h"
#include "ui/dialogs/t_frm_real_name.h"
#include "ui/dialogs/t_frm_small_account.h"

namespace oru::core {

// Answers the account code's requests for windows, session data and service calls by passing them
// to the application. The message boxes and the two dialogs run with exec(), so each of those
// calls returns only after its window is closed. The object keeps nothing but a reference to the
// app, and fetches the session and the account service from it at each call.
void WindowAccountPrompts::showError(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, m_app.MainForm());
    box.exec();
}

void WindowAccountPrompts::showInformation(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Information, caption, text, QMessageBox::Ok, m_app.MainForm());
    box.exec();
}

bool WindowAccountPrompts::askOkCancel(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_app.MainForm());
    // Escape or the title bar's close button counts as Cancel, so only Ok gives true.
    return box.exec() == QMessageBox::Ok;
}

void WindowAccountPrompts::openUrl(const QString& url) {
    m_app.OpenURL(url);
}

void WindowAccountPrompts::chooseSubAccount(const account::SmallAccountList& list) {
    // The dialog takes this object as its host and can call back into it while exec() runs, so
    // both must last until exec() returns.
    ui::TFrmSmallAccount dialog(*this, m_app.MainForm());
    m_app.CenterOverMainForm(&dialog);
    // The list has to be handed over before exec(), which blocks until the choice is over.
    dialog.SelectSmaillAccount(list);
    dialog.exec();
}

void WindowAccountPrompts::showRealName() {
    ui::TFrmRealName dialog(*this, m_app.MainForm());
    dialog.adjustSize();
    m_app.CenterOverMainForm(&dialog);
    dialog.exec();
}

void WindowAccountPrompts::startGame() {
    m_app.StartGame();
}

// Hands out the app's own session by reference, so a change made through it shows in the app's
// state.
account::AccountSession& WindowAccountPrompts::accountSession() {
    return m_app.state().session;
}

bool WindowAccountPrompts::SecLoginParam(const QString& secAccountId) {
    return m_app.subsystems().account->SecLoginParam(accountSession(), secAccountId);
}

// Comes from another interface than startGame(), with which it shares its effect; the names differ
// only in case.
void WindowAccountPrompts::StartGame() {
    m_app.StartGame();
}

bool WindowAccountPrompts::SendAddSmallAccount(account::SmallAccountList* list, const QString& nickName) {
    return m_app.subsystems().account->SendAddSmallAccount(accountSession(), list, nickName);
}

account::IAccountService& WindowAccountPrompts::accountService() {
    return *m_app.subsystems().account;
}

uint32_t WindowAccountPrompts::tickCount() {
    return m_app.platform().tickCount();
}

void WindowAccountPrompts::showMessage(QWidget* over,
                                       const QString& caption,
                                       const QString& text,
                                       account::PromptIcon icon) {
    // An icon value other than Error or Information gives a box without an icon.
    const QMessageBox::Icon shown = icon == account::PromptIcon::Error         ? QMessageBox::Critical
                                    : icon == account::PromptIcon::Information ? QMessageBox::Information
                                                                               : QMessageBox::NoIcon;
    QMessageBox box(shown, caption, text, QMessageBox::Ok, over ? over : m_app.MainForm());
    box.exec();
}

bool WindowAccountPrompts::PhoneCodeParam(int nType, const QString& phoneNumber) {
    constexpr int kLoginCodeType = 5;
    // A refused request returns before the countdown can start. An accepted nType 5 starts it and
    // returns true; an accepted nType 3 returns true without it.
    if (!accountService().PhoneCodeParam(accountSession(), nType, phoneNumber))
        return false;
    // A login code runs the main window's countdown as well.
    if (nType == kLoginCodeType)
        m_app.StartPhoneCountdown();
    return true;
}

}  // namespace oru::core
