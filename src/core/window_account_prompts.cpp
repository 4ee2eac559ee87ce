// The sign-in flows' message boxes and dialogs on the window side.
#include "core/window_account_prompts.h"

#include <QMessageBox>

#include "core/tu_client_app.h"
#include "ui/dialogs/t_frm_small_account.h"

namespace oru::core {

void WindowAccountPrompts::showError(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Critical, caption, text, QMessageBox::Ok, m_app.MainForm());
    box.exec();
}

bool WindowAccountPrompts::askOkCancel(const QString& caption, const QString& text) {
    QMessageBox box(QMessageBox::Question, caption, text, QMessageBox::Ok | QMessageBox::Cancel, m_app.MainForm());
    return box.exec() == QMessageBox::Ok;
}

void WindowAccountPrompts::openUrl(const QString& url) {
    m_app.OpenURL(url);
}

void WindowAccountPrompts::chooseSubAccount(const account::SmallAccountList& list) {
    ui::TFrmSmallAccount dialog(*this, m_app.MainForm());
    m_app.CenterOverMainForm(&dialog);
    dialog.SelectSmaillAccount(list);
    dialog.exec();
}

void WindowAccountPrompts::showRealName() {
    QMessageBox box(QMessageBox::Information, QStringLiteral("实名认证"),
                    QStringLiteral("该账号尚未实名认证，请先完成实名认证后再登录。"), QMessageBox::Ok,
                    m_app.MainForm());
    box.exec();
}

void WindowAccountPrompts::startGame() {
    m_app.StartGame();
}

account::AccountSession& WindowAccountPrompts::accountSession() {
    return m_app.state().session;
}

bool WindowAccountPrompts::SecLoginParam(const QString& secAccountId) {
    return m_app.subsystems().account->SecLoginParam(accountSession(), secAccountId);
}

void WindowAccountPrompts::StartGame() {
    m_app.StartGame();
}

bool WindowAccountPrompts::SendAddSmallAccount(account::SmallAccountList* list, const QString& nickName) {
    return m_app.subsystems().account->SendAddSmallAccount(accountSession(), list, nickName);
}

}  // namespace oru::core
