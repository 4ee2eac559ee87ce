// The register dialog.
#include "ui/dialogs/t_frm_new_account.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/dialog_fields.h"
#include "ui/dialogs/phone_reg_countdown.h"

namespace oru::ui {

namespace {
// Registers an account from one of two tab pages and accepts once the service reports success. The
// OK button goes by the current page to registration by name or by phone; both check their fields
// first, and a refused one is reported with the dialog left open. The phone page is fully built
// but hidden whenever the dialog is shown. Closing goes through done(), which enables the buttons
// again for the next use.
constexpr int kPhonePage = 1;
constexpr int kRegistrationCodeType = 1;
}  // namespace

TFrmNewAccount::TFrmNewAccount(IAccountDialogHost& host, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags | Qt::WindowStaysOnTopHint), m_host(host) {
    setWindowTitle(QStringLiteral("注册新帐号"));
    PageControl = new QTabWidget(this);
    PageControl->addTab(buildAccountPage(), QStringLiteral("普通账号"));
    // This page must be added second, because kPhonePage is its tab index and both showEvent() and
    // confirm() rely on it.
    PageControl->addTab(buildPhonePage(), QStringLiteral("手机账号"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(PageControl);
    const DialogButtons buttons = AddDialogButtons(this, layout, QStringLiteral("确定"));
    okButton = buttons.confirm;
    cancelButton = buttons.cancel;

    // Must come after the pages are built: the countdown takes the existing send button and
    // remembers its caption at this moment to restore it later.
    m_countdown = new PhoneRegCountdown(m_host, SendRegPhoneBtn, this);
    connect(okButton, &QPushButton::clicked, this, &TFrmNewAccount::confirm);
    connect(SendRegPhoneBtn, &QPushButton::clicked, this, &TFrmNewAccount::sendCode);
}

QWidget* TFrmNewAccount::buildAccountPage() {
    auto* page = new QWidget;
    // The form is created on the page first, because AddField takes the parent of its edits from
    // the form. The page itself gets its parent when addTab receives it.
    auto* form = new QFormLayout(page);
    edID = AddField(form, "edID", QStringLiteral("帐号:"), 20);
    edPwd = AddField(form, "edPwd", QStringLiteral("密码:"), 10, FieldEcho::Masked,
                     new QLabel(QStringLiteral("最大长度10"), page));
    edPwd1 = AddField(form, "edPwd1", QStringLiteral("确认密码:"), 10, FieldEcho::Masked);
    edName = AddField(form, "edName", QStringLiteral("姓名:"));
    EditNo = AddField(form, "EditNo", QStringLiteral("身份证号:"));
    edQ1 = AddField(form, "edQ1", QStringLiteral("问题:"));
    edA1 = AddField(form, "edA1", QStringLiteral("答案:"));
    // Hiding a row takes its label away together with the edit. The edits still exist, and
    // registerByName() still reads their texts.
    for (QLineEdit* hidden : {edName, EditNo, edQ1, edA1})
        form->setRowVisible(hidden, false);
    return page;
}

QWidget* TFrmNewAccount::buildPhonePage() {
    auto* page = new QWidget;
    auto* form = new QFormLayout(page);
    PhoneEdID = AddField(form, "PhoneEdID", QStringLiteral("手机号:"), 20);
    // Created before the code field, since AddField places it to the right of that edit.
    SendRegPhoneBtn = new QPushButton(QStringLiteral("发送"), page);
    SendRegPhoneBtn->setAutoDefault(false);
    PhoneEditCode = AddField(form, "PhoneEditCode", QStringLiteral("验证码:"), 6, FieldEcho::Plain, SendRegPhoneBtn);
    EditPasswd = AddField(form, "EditPasswd", QStringLiteral("密码:"), 18, FieldEcho::Masked);
    Edit1 = AddField(form, "Edit1", QStringLiteral("姓名:"));
    Edit2 = AddField(form, "Edit2", QStringLiteral("身份证号:"));
    edtPUserName = AddField(form, "edtPUserName", QStringLiteral("账号:"), 18);
    for (QLineEdit* hidden : {EditPasswd, Edit1, Edit2, edtPUserName})
        form->setRowVisible(hidden, false);
    // One filter serves both edits and is owned by the page, so it lives as long as they do.
    auto* digitsOnly = new DigitKeyFilter(page);
    PhoneEdID->installEventFilter(digitsOnly);
    PhoneEditCode->installEventFilter(digitsOnly);
    return page;
}

void TFrmNewAccount::enableButtons() {
    okButton->setEnabled(true);
    cancelButton->setEnabled(true);
}

void TFrmNewAccount::showEvent(QShowEvent* event) {
    // Phone registration is not offered: the page goes away every time the dialog comes up.
    PageControl->setTabVisible(kPhonePage, false);
    // Selected at each show so that confirm() takes the name branch, whichever page was current
    // before.
    PageControl->setCurrentIndex(0);
    QDialog::showEvent(event);
    // Typing starts in the account field, not on the page tabs.
    edID->setFocus();
}

void TFrmNewAccount::confirm() {
    if (PageControl->currentIndex() == kPhonePage)
        registerByPhone();
    else
        registerByName();
}

void TFrmNewAccount::registerByName() {
    // The values are matched by position. All seven are strings, so a changed order would compile
    // and send them in the wrong places.
    const account::NewAccountFields fields{edID->text(),   edPwd->text(), edPwd1->text(), edName->text(),
                                           EditNo->text(), edQ1->text(),  edA1->text()};
    if (const std::optional<account::FieldProblem> problem = account::CheckNewAccount(fields)) {
        ShowFieldProblem(m_host, this, *problem);
        return;
    }
    // On failure the dialog stays open with the entries kept, so the user can correct them and try
    // again.
    if (m_host.accountService().registerAccount(m_host.accountSession(), fields))
        accept();
}

void TFrmNewAccount::registerByPhone() {
    if (const std::optional<account::FieldProblem> problem =
            account::CheckNewPhoneAccount(PhoneEdID->text(), PhoneEditCode->text())) {
        ShowFieldProblem(m_host, this, *problem);
        return;
    }
    // The check above gets the number as typed, while the service gets it trimmed, and twice: as
    // its second and its fourth argument.
    const QString phone = PhoneEdID->text().trimmed();
    if (m_host.accountService().PhoneRegAccountParam(m_host.accountSession(), phone, PhoneEditCode->text().trimmed(),
                                                     phone, EditPasswd->text().trimmed(), Edit1->text(), Edit2->text()))
        accept();
}

void TFrmNewAccount::sendCode() {
    // The wait begins only when the request succeeded; otherwise the button stays enabled for
    // another try.
    if (m_host.PhoneCodeParam(kRegistrationCodeType, PhoneEdID->text()))
        m_countdown->start();
}

void TFrmNewAccount::done(int result) {
    // Cleared before the base class reports the result, so a caller that needs the account name
    // cannot take it from the edit after acceptance.
    for (QLineEdit* edit : {edID, edPwd, edPwd1, edName, edQ1, edA1})
        edit->clear();
    enableButtons();
    QDialog::done(result);
}

}  // namespace oru::ui
