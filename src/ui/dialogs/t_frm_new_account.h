// The register dialog ("注册新帐号"): account name and password on the first page; registration by phone number and
// SMS code on a second page that is hidden whenever the dialog is shown.
#pragma once

#include <QDialog>

class QFormLayout;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace oru::ui {

class IAccountDialogHost;
class PhoneRegCountdown;

class TFrmNewAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFrmNewAccount(IAccountDialogHost& host, QWidget* parent = nullptr);

    // "确定" and "取消" usable again (showing the dialog, a refused registration reported over the gate).
    void enableButtons();
    PhoneRegCountdown& countdown() { return *m_countdown; }

    QTabWidget* PageControl = nullptr;
    // "普通账号"
    QLineEdit* edID = nullptr;
    QLineEdit* edPwd = nullptr;
    QLineEdit* edPwd1 = nullptr;
    QLineEdit* edName = nullptr;  // this and the three below are never shown, but sent
    QLineEdit* EditNo = nullptr;
    QLineEdit* edQ1 = nullptr;
    QLineEdit* edA1 = nullptr;
    // "手机账号"
    QLineEdit* PhoneEdID = nullptr;
    QLineEdit* PhoneEditCode = nullptr;
    QPushButton* SendRegPhoneBtn = nullptr;
    QLineEdit* EditPasswd = nullptr;  // this and the three below are never shown
    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* edtPUserName = nullptr;

    QPushButton* okButton = nullptr;  // "确定"
    QPushButton* cancelButton = nullptr;

    // Closing clears the first page's fields and makes both buttons usable again.
    void done(int result) override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildAccountPage();
    QWidget* buildPhonePage();
    void confirm();
    void registerByName();
    void registerByPhone();
    void sendCode();

    IAccountDialogHost& m_host;
    PhoneRegCountdown* m_countdown = nullptr;
};

}  // namespace oru::ui
