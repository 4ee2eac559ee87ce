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

// Shows the account dialogs and lets the login gate close or re-enable them. A Show call gets its
// dialog through made(), which builds it once with the attached app's prompts object, and then
// centres it over the main form. The gate holds a pointer to this object from attach() until the
// destructor. Before attach() no dialog is made and the Show calls do nothing.
void showCentred(TuClientApp& app, QDialog& dialog) {
    dialog.adjustSize();
    app.CenterOverMainForm(&dialog);
    dialog.show();
    dialog.raise();
    dialog.activateWindow();
}

// Returns only when the dialog is closed, unlike showCentred, which returns at once.
int execCentred(TuClientApp& app, QDialog& dialog) {
    dialog.adjustSize();
    app.CenterOverMainForm(&dialog);
    return dialog.exec();
}

}  // namespace

WindowAccountDialogs::WindowAccountDialogs() = default;

WindowAccountDialogs::~WindowAccountDialogs() {
    // Null when attach() never ran; otherwise the gate must drop its pointer before this object
    // goes.
    if (m_gate)
        m_gate->setAccountDialogs(nullptr);
}

void WindowAccountDialogs::attach(TuClientApp& app) {
    // Both pointers are borrowed: the gate link has to outlive this object, whose destructor still
    // calls it.
    m_app = &app;
    m_gate = &app.gateLink();
    m_gate->setAccountDialogs(this);
}

// Top-level windows of their own, made with the controller's host the first time they are wanted: building their
// fields and fonts would otherwise delay the launcher's first frame.
template <class Dialog>
Dialog* WindowAccountDialogs::made(std::unique_ptr<Dialog>& dialog, bool inFront) {
    // The reference is to the caller's member, so a second request finds it filled and skips both
    // the construction and the sink.
    if (!dialog && m_app) {
        dialog = std::make_unique<Dialog>(m_app->accountPrompts());
        // The sink hears of a dialog once, at creation; a sink set later does not receive dialogs
        // already made.
        if (inFront && m_frontWindowSink)
            m_frontWindowSink(dialog.get());
    }
    return dialog.get();
}

ui::TFrmNewAccount* WindowAccountDialogs::newAccount() {
    return made(m_newAccount, true);
}

ui::TFRMChangePWD* WindowAccountDialogs::changePassword() {
    return made(m_changePassword, true);
}

ui::TfrmGetBackPwd* WindowAccountDialogs::getBackPassword() {
    return made(m_getBackPassword, false);
}

ui::TFrmPhoneRegAccount* WindowAccountDialogs::phoneRegAccount() {
    return made(m_phoneRegAccount, false);
}

void WindowAccountDialogs::ShowNewAccount() {
    if (ui::TFrmNewAccount* dialog = newAccount()) {
        // The same dialog object is shown again each time, so buttons left disabled earlier are
        // enabled first.
        dialog->enableButtons();
        showCentred(*m_app, *dialog);
    }
}

void WindowAccountDialogs::ShowChangePassWord() {
    if (ui::TFRMChangePWD* dialog = changePassword())
        execCentred(*m_app, *dialog);
}

void WindowAccountDialogs::ShowGetBackPassWord() {
    if (ui::TfrmGetBackPwd* dialog = getBackPassword())
        execCentred(*m_app, *dialog);
}

void WindowAccountDialogs::ShowPhoneRegAccount() {
    if (ui::TFrmPhoneRegAccount* dialog = phoneRegAccount())
        showCentred(*m_app, *dialog);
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
    // Besides hiding the dialog, reject() ends the exec() loop that ShowChangePassWord waits in;
    // the object stays for the next showing.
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
