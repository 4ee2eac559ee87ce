// The account maintenance dialogs the controller opens over the main window.
#pragma once

namespace oru::core {

class TuClientApp;

class IAccountDialogs {
public:
    virtual ~IAccountDialogs() = default;

    // Called once by the controller: the dialogs work through it and follow the login gate's account replies.
    virtual void attach(TuClientApp& app) = 0;

    // Modeless.
    virtual void ShowNewAccount() = 0;
    // Modal: returns when the dialog has closed.
    virtual void ShowChangePassWord() = 0;
    // Modal: returns when the dialog has closed.
    virtual void ShowGetBackPassWord() = 0;
    // Modeless.
    virtual void ShowPhoneRegAccount() = 0;
};

// No dialogs (tests that do not look at them): none opens.
class NoAccountDialogs : public IAccountDialogs {
public:
    void attach(TuClientApp&) override {}
    void ShowNewAccount() override {}
    void ShowChangePassWord() override {}
    void ShowGetBackPassWord() override {}
    void ShowPhoneRegAccount() override {}
};

}  // namespace oru::core
