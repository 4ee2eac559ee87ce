// The sub-account choice dialog.
#include "ui/dialogs/t_frm_small_account.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>

#include "ui/dialogs/small_account_host.h"

namespace oru::ui {

// Lets the player pick a sub-account and starts the game with it. SelectSmaillAccount fills the
// list and a matching array of entries; a row change or click copies the entry's user name and id
// into the shared session, and GotoSecLogin reads the id from there, not from the list. Double
// click, the login button and Enter in the list all end in GotoSecLogin. The list starts empty, so
// SelectSmaillAccount has to be called before there is anything to choose.
TFrmSmallAccount::TFrmSmallAccount(ISmallAccountHost& host, QWidget* parent)
    : QDialog(parent,
              Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint),
      m_host(host) {
    setWindowTitle(QStringLiteral("可用账号选择"));
    setFixedSize(kClientWidth, kClientHeight);

    pageControl = new QTabWidget(this);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(pageControl);

    auto* loginPage = new QWidget;
    listBox = new QListWidget(loginPage);
    listBox->setFrameShape(QFrame::NoFrame);
    listBox->setUniformItemSizes(true);
    // Routes the list's key presses through eventFilter, which turns Enter into a login.
    listBox->installEventFilter(this);
    loginButton = new QPushButton(QStringLiteral("确认登录游戏"), loginPage);
    loginButton->setFixedHeight(kButtonHeight);
    // Enter belongs to the list; the button only reacts to its own click.
    loginButton->setAutoDefault(false);
    auto* loginLayout = new QVBoxLayout(loginPage);
    loginLayout->setContentsMargins(0, 0, 0, 0);
    loginLayout->setSpacing(0);
    loginLayout->addWidget(listBox, 1);
    loginLayout->addWidget(loginButton);
    pageControl->addTab(loginPage, QStringLiteral("登录"));

    auto* addPage = new QWidget;
    auto* nickLabel = new QLabel(QStringLiteral("小号昵称 :"), addPage);
    nickNameEdit = new QLineEdit(addPage);
    addButton = new QPushButton(QStringLiteral("添加小号"), addPage);
    addButton->setAutoDefault(false);
    auto* addLayout = new QVBoxLayout(addPage);
    addLayout->addWidget(nickLabel);
    addLayout->addWidget(nickNameEdit);
    addLayout->addWidget(addButton);
    addLayout->addStretch(1);
    pageControl->addTab(addPage, QStringLiteral("添加小号"));
    // The page exists, but adding a sub-account is not offered.
    pageControl->setTabVisible(1, false);

    connect(listBox, &QListWidget::currentRowChanged, this, &TFrmSmallAccount::listClick);
    // A click on the row that is already current changes no row, so currentRowChanged alone would
    // miss it.
    connect(listBox, &QListWidget::itemClicked, this, &TFrmSmallAccount::listClick);
    connect(listBox, &QListWidget::itemDoubleClicked, this, &TFrmSmallAccount::GotoSecLogin);
    connect(loginButton, &QPushButton::clicked, this, &TFrmSmallAccount::GotoSecLogin);
    connect(addButton, &QPushButton::clicked, this, &TFrmSmallAccount::addSmallAccount);
}

void TFrmSmallAccount::fillLines(const account::SmallAccountList& list) {
    // Holds back row changes until the function returns; otherwise listClick could run while the
    // list and m_entries are out of step and store the wrong entry.
    const QSignalBlocker blocker(listBox);
    listBox->clear();
    m_entries = list;
    for (const account::TSmallInfo& info : list) {
        auto* item = new QListWidgetItem(info.nickname, listBox);  // the list owns it
        item->setSizeHint(QSize(0, kItemHeight));
    }
}

void TFrmSmallAccount::SelectSmaillAccount(const account::SmallAccountList& list) {
    fillLines(list);
    if (listBox->count() > 0)
        listBox->setCurrentRow(0);
    // Stores the choice without relying on a signal from setCurrentRow; storing the same row twice
    // does no harm. An empty list leaves the session untouched.
    listClick();
}

void TFrmSmallAccount::listClick() {
    const int row = listBox->currentRow();
    // currentRow() is -1 when nothing is selected.
    if (row < 0 || row >= m_entries.size())
        return;
    account::AccountSession& session = m_host.accountSession();
    session.small_user_name = m_entries[row].username;
    session.small_id = m_entries[row].smallId;
}

void TFrmSmallAccount::GotoSecLogin() {
    if (!m_host.SecLoginParam(m_host.accountSession().small_id))
        return;
    // The game is started before accept(), so code waiting for the dialog's result resumes only
    // after that.
    m_host.StartGame();
    accept();
}

void TFrmSmallAccount::addSmallAccount() {
    // Disabled during the call so that another click cannot start a second request. A refill
    // selects no row itself, so the session keeps its earlier choice until a row becomes current.
    addButton->setEnabled(false);
    account::SmallAccountList list;
    if (m_host.SendAddSmallAccount(&list, nickNameEdit->text()))
        fillLines(list);
    addButton->setEnabled(true);
}

bool TFrmSmallAccount::eventFilter(QObject* watched, QEvent* event) {
    if (watched == listBox && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad. Both are swallowed even
        // without a current row, so the dialog's own Enter handling does not see them.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (listBox->currentRow() >= 0)
                GotoSecLogin();
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void TFrmSmallAccount::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    raise();
    activateWindow();
    // The keyboard picks from the list at once.
    listBox->setFocus();
}

}  // namespace oru::ui
