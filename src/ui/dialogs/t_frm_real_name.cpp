// The real-name dialog.
#include "ui/dialogs/t_frm_real_name.h"

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/account_dialog_host.h"
#include "ui/dialogs/dialog_fields.h"

namespace oru::ui {

namespace {
// Shows a notice above fields for a name and an ID number and submits both to the account service.
// On success the dialog closes and a message asks for a new login; on failure it stays open for
// another try. The destructor clears the ids in the shared session, so the lifetime of the object,
// not its result, decides when the player is signed out.
constexpr int kNoticeWidth = 300;
}

TFrmRealName::TFrmRealName(IAccountDialogHost& host, QWidget* parent)
    : QDialog(parent, kFixedDialogFlags | Qt::WindowStaysOnTopHint), m_host(host) {
    setWindowTitle(QStringLiteral("实名认证"));
    notice = new QLabel(QStringLiteral("按文化部《网络游戏管理暂行办法》要求，网络游戏用户需进行实名认证，"
                                       "请先进行实名认证再进入游戏。"),
                        this);
    notice->setWordWrap(true);
    // With a fixed width the wrapped notice grows in height instead of stretching the dialog.
    notice->setFixedWidth(kNoticeWidth);
    auto* form = new QFormLayout;
    editCardName = AddField(form, "editCardName", QStringLiteral("真实姓名:"));
    EditCardId = AddField(form, "EditCardId", QStringLiteral("身份证号:"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(notice);
    layout->addLayout(form);
    const DialogButtons buttons = AddDialogButtons(this, layout, QStringLiteral("确认"));
    confirmButton = buttons.confirm;
    cancelButton = buttons.cancel;

    connect(confirmButton, &QPushButton::clicked, this, &TFrmRealName::confirm);
}

TFrmRealName::~TFrmRealName() {
    // The session is reached through the host, which therefore has to outlive this dialog.
    account::AccountSession& session = m_host.accountSession();
    session.user_id.clear();
    session.small_id.clear();
}

void TFrmRealName::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
}

void TFrmRealName::confirm() {
    // The service checks name and number; nothing is checked here.
    if (!m_host.accountService().RealNameParam(m_host.accountSession(), editCardName->text(), EditCardId->text()))
        return;
    accept();
    // accept() has already hidden this dialog, so the message belongs to its parent.
    m_host.showMessage(parentWidget(), QStringLiteral("实名认证成功"), QStringLiteral("已完成认证！请重新登录进入游戏"),
                       account::PromptIcon::Information);
}

}  // namespace oru::ui
