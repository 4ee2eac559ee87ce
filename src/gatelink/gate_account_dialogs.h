// What the gate's account replies do to the account dialogs (new account, change password, get back password).
#pragma once

namespace oru::gatelink {

class IGateAccountDialogs {
public:
    virtual ~IGateAccountDialogs() = default;

    virtual void closeNewAccount() = 0;
    virtual void enableNewAccountOk() = 0;  // the "确定" button
    virtual void closeChangePassword() = 0;
    virtual void enableChangePasswordSubmit() = 0;  // the "提交" button
    virtual void closeGetBackPassword() = 0;
    virtual void enableGetBackPasswordSubmit() = 0;  // the "提交" button
};

}  // namespace oru::gatelink
