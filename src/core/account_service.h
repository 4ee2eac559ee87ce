// What the controller needs of the account service: login mode, scan login, verification codes and the dialogs.
#pragma once

#include <QPoint>
#include <Qt>

namespace oru::core {

class IAccountService {
public:
    virtual ~IAccountService() = default;

    virtual void SetLoginPasswd() = 0;
    virtual void LoginQueryQQandWXUrl(int kind) = 0;
    // One poll of the scan-login result (the controller's 3-second timer).
    virtual void LoginQueryQQandWXQuery() = 0;
    // The phone button was pressed: request a code (the controller's countdown follows on success).
    virtual void PhoneLbMouseDown(Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) = 0;
    virtual void ShowNewAccount() = 0;
    virtual void ShowChangePassWord() = 0;
    virtual void ShowGetBackPassWord() = 0;
    virtual void ShowPhoneRegAccount() = 0;
};

// Until the account service is wired in: no requests are made and no dialog opens.
class NoAccountService : public IAccountService {
public:
    void SetLoginPasswd() override {}
    void LoginQueryQQandWXUrl(int) override {}
    void LoginQueryQQandWXQuery() override {}
    void PhoneLbMouseDown(Qt::MouseButton, Qt::KeyboardModifiers, QPoint) override {}
    void ShowNewAccount() override {}
    void ShowChangePassWord() override {}
    void ShowGetBackPassWord() override {}
    void ShowPhoneRegAccount() override {}
};

}  // namespace oru::core
