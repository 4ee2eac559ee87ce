// The phone register dialog ("手机账号注册"): phone number, SMS code with its send button, and the chosen password.
// It keeps what was typed when it closes.
#pragma once

#include <QDialog>

class QLineEdit;
class QPushButton;

namespace oru::ui {

class IAccountDialogHost;
class PhoneRegCountdown;

class TFrmPhoneRegAccount : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPhoneRegAccount(IAccountDialogHost& host, QWidget* parent = nullptr);

    PhoneRegCountdown& countdown() { return *m_countdown; }

    QLineEdit* edID = nullptr;        // "手机号"
    QLineEdit* edPwd = nullptr;       // "验证码": the SMS code
    QLineEdit* EditPasswd = nullptr;  // "设置密码"
    QPushButton* SendRegPhoneBtn = nullptr;
    QPushButton* okButton = nullptr;  // "确定"
    QPushButton* cancelButton = nullptr;

private:
    void confirm();
    void sendCode();

    IAccountDialogHost& m_host;
    PhoneRegCountdown* m_countdown = nullptr;
};

}  // namespace oru::ui
