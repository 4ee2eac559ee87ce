// The account maintenance dialogs on the window side: made once when the controller attaches them and reused;
// centred over the main window when shown; closed or re-enabled by the login gate's account replies.
#pragma once

#include <memory>

#include "core/account_dialogs.h"
#include "gatelink/gate_account_dialogs.h"

namespace oru::gatelink {
class GateLink;
}
namespace oru::ui {
class TFrmNewAccount;
class TFRMChangePWD;
class TfrmGetBackPwd;
class TFrmPhoneRegAccount;
}  // namespace oru::ui

namespace oru::core {

class WindowAccountDialogs : public IAccountDialogs, public gatelink::IGateAccountDialogs {
public:
    WindowAccountDialogs();
    ~WindowAccountDialogs() override;

    void attach(TuClientApp& app) override;

    void ShowNewAccount() override;
    void ShowChangePassWord() override;
    void ShowGetBackPassWord() override;
    void ShowPhoneRegAccount() override;

    // IGateAccountDialogs
    void closeNewAccount() override;
    void enableNewAccountOk() override;
    void closeChangePassword() override;
    void enableChangePasswordSubmit() override;
    void closeGetBackPassword() override;
    void enableGetBackPasswordSubmit() override;

    // The dialogs (nullptr until attached).
    ui::TFrmNewAccount* newAccount() const { return m_newAccount.get(); }
    ui::TFRMChangePWD* changePassword() const { return m_changePassword.get(); }
    ui::TfrmGetBackPwd* getBackPassword() const { return m_getBackPassword.get(); }
    ui::TFrmPhoneRegAccount* phoneRegAccount() const { return m_phoneRegAccount.get(); }

private:
    TuClientApp* m_app = nullptr;
    gatelink::GateLink* m_gate = nullptr;
    std::unique_ptr<ui::TFRMChangePWD> m_changePassword;
    std::unique_ptr<ui::TfrmGetBackPwd> m_getBackPassword;
    std::unique_ptr<ui::TFrmNewAccount> m_newAccount;
    std::unique_ptr<ui::TFrmPhoneRegAccount> m_phoneRegAccount;
};

}  // namespace oru::core
