// The account maintenance dialogs on the window side: each made the first time it is wanted and reused; centred
// over the main window when shown; closed or re-enabled by the login gate's account replies.
#pragma once

#include <functional>
#include <memory>

#include "core/account_dialogs.h"
#include "gatelink/gate_account_dialogs.h"

class QWidget;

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

    // The dialogs, made on first use (nullptr until attached). A gate reply for a dialog not made yet has nothing
    // to close or re-enable: a new dialog starts closed with its buttons enabled.
    ui::TFrmNewAccount* newAccount();
    ui::TFRMChangePWD* changePassword();
    ui::TfrmGetBackPwd* getBackPassword();
    ui::TFrmPhoneRegAccount* phoneRegAccount();

    // Receives the new-account and change-password dialogs when they are made: the windows brought in front with
    // the launcher's.
    void setFrontWindowSink(std::function<void(QWidget*)> sink) { m_frontWindowSink = std::move(sink); }

private:
    template <class Dialog>
    Dialog* made(std::unique_ptr<Dialog>& dialog, bool inFront);

    TuClientApp* m_app = nullptr;
    gatelink::GateLink* m_gate = nullptr;
    std::function<void(QWidget*)> m_frontWindowSink;
    std::unique_ptr<ui::TFRMChangePWD> m_changePassword;
    std::unique_ptr<ui::TfrmGetBackPwd> m_getBackPassword;
    std::unique_ptr<ui::TFrmNewAccount> m_newAccount;
    std::unique_ptr<ui::TFrmPhoneRegAccount> m_phoneRegAccount;
};

}  // namespace oru::core
