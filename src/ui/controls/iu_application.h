// The interface through which skin controls call the controller; the controller implements it.
#pragma once

#include <QString>

#include "common/scan_login_kind.h"

namespace oru::ui {

class IuApplication {
public:
    virtual ~IuApplication() = default;

    virtual void StartGame() = 0;
    virtual void CloseApp() = 0;
    virtual void ShowNewAccount() = 0;
    virtual void ShowChangePassWord() = 0;
    virtual void ShowGetBackPassWord() = 0;
    virtual void OpenURL(const QString& url) = 0;
    virtual void ShowSetting() = 0;
    virtual void RepairClient() = 0;
    virtual void DropDownResolution() = 0;
    virtual void ShowPhoneRegAccount() = 0;
    virtual void SetLoginPasswd() = 0;
    virtual void LoginQueryQQandWXUrl(ScanLoginKind kind) = 0;
    virtual void Start360() = 0;
};

}  // namespace oru::ui
