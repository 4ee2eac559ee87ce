// The phone register dialog.
#include "ui/dialogs/t_frm_phone_reg_account.h"

#include <QFormLayout>
#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/phone_reg_countdown.h"

namespace oru::ui {

namespace {
// Lays out a form of three fields and connects two of its buttons to the account code. The send
// button asks the host for a code for the typed number and, when the host agrees, starts the
// countdown on that button. The confirm button checks number and code, then hands them to the
// account service together with the password; the dialog is accepted only when that call returns
// true.
constexpr int kRegistrationCodeType = 1;
}

TFrmPhoneRegAccount::TFrmPhoneRegAccount(IAccountDialogHost& host, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), m_host(host) {
    setWindowTitle(QStringLiteral("手机账号注册"));
    auto* group = new QGroupBox(QStringLiteral("注册账号"), this);
    auto* form = new QFormLayout(group);
    edID = AddField(form, "edID", QStringLiteral("手机号"), 20);
    SendRegPhoneBtn = new QPushButton(QStringLiteral("发送"), group);
    // Push buttons in a QDialog are auto-default unless told otherwise, so Enter in a field could
    // request a code.
    SendRegPhoneBtn->setAutoDefault(false);
    // This field holds the SMS code.
    edPwd = AddField(form, "edPwd", QStringLiteral("验证码"), 10, FieldEcho::Plain, SendRegPhoneBtn);
    EditPasswd = AddField(form, "EditPasswd", QStringLiteral("设置密码"), 32, FieldEcho::Masked);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    const DialogButtons buttons = AddDialogButtons(this, layout, QStringLiteral("确定"));
    okButton = buttons.confirm;
    cancelButton = buttons.cancel;

    // The countdown is handed the send button, so the button has to exist by now.
    m_countdown = new PhoneRegCountdown(m_host, SendRegPhoneBtn, this);
    connect(okButton, &QPushButton::clicked, this, &TFrmPhoneRegAccount::confirm);
    connect(SendRegPhoneBtn, &QPushButton::clicked, this, &TFrmPhoneRegAccount::sendCode);
}

void TFrmPhoneRegAccount::confirm() {
    // A problem ends the attempt before any request goes out, and the typed text stays for
    // correction.
    if (const std::optional<account::FieldProblem> problem =
            account::CheckPhoneRegAccount(edID->text(), edPwd->text())) {
        ShowFieldProblem(m_host, this, *problem);
        return;
    }
    // The empty strings fill parameters this form has no field for.
    if (m_host.accountService().PhoneRegAccountParam(m_host.accountSession(), edID->text(), edPwd->text(), QString(),
                                                     EditPasswd->text(), QString(), QString()))
        accept();
}

void TFrmPhoneRegAccount::sendCode() {
    // A refused request leaves the send button as it was.
    if (m_host.PhoneCodeParam(kRegistrationCodeType, edID->text()))
        m_countdown->start();
}

}  // namespace oru::ui
