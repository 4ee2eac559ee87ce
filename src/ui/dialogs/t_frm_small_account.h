// The sub-account choice after an account login ("可用账号选择"): a list to pick from with the mouse or Enter, and
// a hidden page for adding a sub-account.
#pragma once

#include <QDialog>

#include "account/small_account.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class QTabWidget;

namespace oru::ui {

class ISmallAccountHost;

class TFrmSmallAccount : public QDialog {
    Q_OBJECT
public:
    static constexpr int kClientWidth = 180;
    static constexpr int kClientHeight = 160;
    static constexpr int kItemHeight = 22;
    static constexpr int kButtonHeight = 32;

    explicit TFrmSmallAccount(ISmallAccountHost& host, QWidget* parent = nullptr);

    // Shows the list (each line keeps its entry), selects the first line and takes it as the choice.
    void SelectSmaillAccount(const account::SmallAccountList& list);
    // Signs in with the chosen sub-account and starts the game; the dialog closes only when that worked.
    void GotoSecLogin();

    QTabWidget* pageControl = nullptr;
    QListWidget* listBox = nullptr;
    QPushButton* loginButton = nullptr;  // "确认登录游戏"
    QLineEdit* nickNameEdit = nullptr;
    QPushButton* addButton = nullptr;  // "添加小号"

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void fillLines(const account::SmallAccountList& list);
    void listClick();
    void addSmallAccount();

    ISmallAccountHost& m_host;
    account::SmallAccountList m_entries;  // one per line, in line order
};

}  // namespace oru::ui
