// The change-password dialog.
#include "ui/dialogs/t_frm_change_pwd.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/dialog_fields.h"

namespace oru::ui {

namespace {
// Checks the four entries, sends the password change through the host's account service and runs
// the code button's countdown. A successful submit stops the countdown and accepts the dialog.
// Closing with any result goes through done(), which clears the edits and enables the buttons, so
// the same dialog object can be shown again.
constexpr int kLoginCodeType = 5;
constexpr int kCountdownSeconds = 60;
constexpr int kTickMs = 1000;
const QString kCodeCaption = QStringLiteral("验证码");
}  // namespace

TFRMChangePWD::TFRMChangePWD(IAccountDialogHost& host, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), m_host(host) {
    setWindowTitle(QStringLiteral("修改密码"));
    auto* form = new QFormLayout;
    edtID = AddField(form, "edtID", QStringLiteral("帐号"));
    edtOld = AddField(form, "edtOld", QStringLiteral("旧密码"), 10, FieldEcho::Masked);
    edtNew = AddField(form, "edtNew", QStringLiteral("新密码"), 10, FieldEcho::Masked);
    edtNew1 = AddField(form, "edtNew1", QStringLiteral("确认新密码"), 10, FieldEcho::Masked);

    PhoneCodeBtn = new QPushButton(kCodeCaption, this);
    // Buttons in a dialog are auto-default, so without this Enter could press this one instead of
    // the submit button.
    PhoneCodeBtn->setAutoDefault(false);
    PhoneCodeBtn->setVisible(false);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(PhoneCodeBtn);
    const DialogButtons buttons = AddDialogButtons(this, layout, QStringLiteral("提交"));
    submitButton = buttons.confirm;
    cancelButton = buttons.cancel;

    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TFRMChangePWD::OnTimer);
    connect(submitButton, &QPushButton::clicked, this, &TFRMChangePWD::submit);
    connect(PhoneCodeBtn, &QPushButton::clicked, this, &TFRMChangePWD::requestCode);
}

void TFRMChangePWD::enableButtons() {
    submitButton->setEnabled(true);
    cancelButton->setEnabled(true);
}

void TFRMChangePWD::submit() {
    if (const std::optional<account::FieldProblem> problem =
            account::CheckChangePassword(edtID->text(), edtOld->text(), edtNew->text(), edtNew1->text())) {
        ShowFieldProblem(m_host, this, *problem);
        return;
    }
    // Stays disabled after a refusal until the dialog is closed and opened again.
    submitButton->setEnabled(false);
    // The argument order differs from the check above: the new password and its repeat come before
    // the old one. All are strings, so a swap would still compile.
    if (!m_host.accountService().ChangePasswdParam(m_host.accountSession(), edtID->text(), edtNew->text(),
                                                   edtNew1->text(), edtOld->text()))
        return;
    submitButton->setEnabled(true);
    m_host.showMessage(this, QStringLiteral("提示"), QStringLiteral("密码修改成功"), account::PromptIcon::Information);
    // done() does not touch the countdown, so it is stopped and the button restored here.
    m_timer.stop();
    PhoneCodeBtn->setEnabled(true);
    PhoneCodeBtn->setText(kCodeCaption);
    accept();
}

void TFRMChangePWD::requestCode() {
    if (!m_host.PhoneCodeParam(kLoginCodeType, edtID->text()))
        return;
    // This countdown counts timer ticks, not clock time. The caption stays as it is for the first
    // second, then shows 59, and the sixtieth tick reaches 0 and brings the button back.
    FTimeCount = kCountdownSeconds;
    m_timer.start();
    PhoneCodeBtn->setEnabled(false);
}

void TFRMChangePWD::OnTimer() {
    --FTimeCount;
    if (FTimeCount > 0) {
        PhoneCodeBtn->setText(QString::number(FTimeCount) + QStringLiteral("秒后"));
        return;
    }
    PhoneCodeBtn->setEnabled(true);
    PhoneCodeBtn->setText(kCodeCaption);
    m_timer.stop();
}

void TFRMChangePWD::done(int result) {
    // The edits are emptied before the base class reports the result, so a caller cannot read them
    // after the dialog closes.
    for (QLineEdit* edit : {edtID, edtOld, edtNew, edtNew1})
        edit->clear();
    enableButtons();
    QDialog::done(result);
}

}  // namespace oru::ui
