// Which skin controls are login buttons: the main window disables them when it binds the skin, the controller
// enables them once a server's gate answers. Decided by exact class, so a subclass is never taken for one.
#pragma once

class QWidget;

namespace oru::ui {

enum class LoginButtonKind {
    None,
    Login,      // start, register, get back password, change password
    ScanLogin,  // QQ and WeChat: enabled only while their login switch is on
};

LoginButtonKind loginButtonKind(const QWidget* widget);
inline bool isLoginButton(const QWidget* widget) {
    return loginButtonKind(widget) != LoginButtonKind::None;
}

}  // namespace oru::ui
