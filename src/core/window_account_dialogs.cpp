// The account maintenance dialogs on the window side.
#include "core/window_account_dialogs.h"

#include <QPushButton>

#include "core/tu_client_app.h"
#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/t_frm_change_pwd.h"
#include "ui/dialogs/t_frm_new_account.h"
#include "ui/dialogs/t_frm_phone_reg_account.h"
#include "ui/dialogs/tfrm_get_back_pwd.h"

namespace oru::core {

namespace {

void showCentred(TuClientApp& app, QDialog& dialog) {
    dialog.adjustSize();
    app.CenterOverMainForm(&dialog);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

int execCentred(TuClientApp& app, QDialog& dialog) {
    dialog.adjustSize();
    app.CenterOverMainForm(&dialog);
    return dialog.exec();
}

}  // namespace

WindowAccountDialogs::WindowAccountDialogs() = default;

WindowAccountDialogs::~WindowAccountDialogs() {
    if (m_gate)
        m_gate->setAccountDialogs(nullptr);
}

void WindowAccountDialogs::attach(TuClientApp& app) {
    m_app = &app;
    m_gate = &app.gateLink();
    m_gate->setAccountDialogs(this);
    // Top-level windows of their own, made once with the controller's host and reused.
    ui::IAccountDialogHost& host = app.accountPrompts();
    m_changePassword = std::make_unique<ui::TFRMChangePWD>(host);
    m_getBackPassword = std::make_unique<ui::TfrmGetBackPwd>(host);
    m_newAccount = std::make_unique<ui::TFrmNewAccount>(host);
    m_phoneRegAccount = std::make_unique<ui::TFrmPhoneRegAccount>(host);
}

void WindowAccountDialogs::ShowNewAccount() {
    if (!m_app)
        return;
    m_newAccount->enableButtons();
    showCentred(*m_app, *m_newAccount);
}

void WindowAccountDialogs::ShowChangePassWord() {
    if (m_app)
        execCentred(*m_app, *m_changePassword);
}

void WindowAccountDialogs::ShowGetBackPassWord() {
    if (m_app)
        execCentred(*m_app, *m_getBackPassword);
}

void WindowAccountDialogs::ShowPhoneRegAccount() {
    if (m_app)
        showCentred(*m_app, *m_phoneRegAccount);
}

void WindowAccountDialogs::closeNewAccount() {
    if (m_newAccount)
        m_newAccount->reject();
}

void WindowAccountDialogs::enableNewAccountOk() {
    if (m_newAccount)
        m_newAccount->okButton->setEnabled(true);
}

void WindowAccountDialogs::closeChangePassword() {
    if (m_changePassword)
        m_changePassword->reject();
}

void WindowAccountDialogs::enableChangePasswordSubmit() {
    if (m_changePassword)
        m_changePassword->submitButton->setEnabled(true);
}

void WindowAccountDialogs::closeGetBackPassword() {
    if (m_getBackPassword)
        m_getBackPassword->reject();
}

void WindowAccountDialogs::enableGetBackPasswordSubmit() {
    if (m_getBackPassword)
        m_getBackPassword->submitButton->setEnabled(true);
}

}  // namespace oru::core
