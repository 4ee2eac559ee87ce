// The recover-password dialog.
#include "ui/dialogs/tfrm_get_back_pwd.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/dialog_fields.h"

namespace oru::ui {

// Collects seven texts, checks them and sends them as a recovery request through the account
// service. submit() takes one snapshot of the fields for both the check and the request, and a
// problem stops it before anything is sent. Sending disables the submit button; done() empties the
// fields and enables both buttons, so the same object can be opened again.
TfrmGetBackPwd::TfrmGetBackPwd(IAccountDialogHost& host, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags), m_host(host) {
    setWindowTitle(QStringLiteral("找回密码"));
    auto* form = new QFormLayout;
    edtID = AddField(form, "edtID", QStringLiteral("帐号"));
    edBtd = AddField(form, "edBtd", QStringLiteral("生日"));
    edQ1 = AddField(form, "edQ1", QStringLiteral("问题一"));
    edA1 = AddField(form, "edA1", QStringLiteral("答案一"));
    edQ2 = AddField(form, "edQ2", QStringLiteral("问题二"));
    edA2 = AddField(form, "edA2", QStringLiteral("答案二"));
    edPwd = AddField(form, "edPwd", QStringLiteral("新的密码"));

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    const DialogButtons buttons = AddDialogButtons(this, layout, QStringLiteral("提交"));
    submitButton = buttons.confirm;
    cancelButton = buttons.cancel;

    connect(submitButton, &QPushButton::clicked, this, &TfrmGetBackPwd::submit);
}

void TfrmGetBackPwd::enableButtons() {
    submitButton->setEnabled(true);
    cancelButton->setEnabled(true);
}

void TfrmGetBackPwd::submit() {
    // Filled by position, so the order has to follow the members of GetBackPasswordFields; a swap
    // of two texts would still compile.
    const account::GetBackPasswordFields fields{edtID->text(), edBtd->text(), edQ1->text(), edA1->text(),
                                                edQ2->text(),  edA2->text(),  edPwd->text()};
    if (const std::optional<account::FieldProblem> problem = account::CheckGetBackPassword(fields)) {
        ShowFieldProblem(m_host, this, *problem);
        return;
    }
    // Nothing answers a recovery form, so the button stays disabled until the dialog is opened again.
    submitButton->setEnabled(false);
    // The service's order differs from the form's: the new password comes second, then the
    // birthday, then answer before question, with the second pair ahead of the first.
    m_host.accountService().SendGetBackPassWord(m_host.accountSession(), fields.edtID, fields.edPwd, fields.edBtd,
                                                fields.edA2, fields.edQ2, fields.edA1, fields.edQ1);
}

void TfrmGetBackPwd::done(int result) {
    // QDialog sends accept, reject and the close box through done(), so no answers or password
    // stay behind in the hidden dialog.
    for (QLineEdit* edit : {edtID, edBtd, edQ1, edA1, edQ2, edA2, edPwd})
        edit->clear();
    enableButtons();
    QDialog::done(result);
}

}  // namespace oru::ui
