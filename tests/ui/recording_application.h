// A recording stand-in for the controller's interface that the skin buttons call.
#pragma once

#include <QStringList>
#include <functional>
#include <stdexcept>

#include "common/scan_login_kind.h"
#include "ui/controls/iu_application.h"

namespace oru::ui::testing {

class RecordingApplication : public IuApplication {
public:
    QStringList calls;
    // Runs inside every call, before it is recorded (to look at the caller's state at that moment).
    std::function<void(const QString&)> during;
    bool fail = false;  // every call throws after recording

    void StartGame() override { record(QStringLiteral("StartGame")); }
    void CloseApp() override { record(QStringLiteral("CloseApp")); }
    void ShowNewAccount() override { record(QStringLiteral("ShowNewAccount")); }
    void ShowChangePassWord() override { record(QStringLiteral("ShowChangePassWord")); }
    void ShowGetBackPassWord() override { record(QStringLiteral("ShowGetBackPassWord")); }
    void OpenURL(const QString& url) override { record(QStringLiteral("OpenURL:") + url); }
    void ShowSetting() override { record(QStringLiteral("ShowSetting")); }
    void RepairClient() override { record(QStringLiteral("RepairClient")); }
    void DropDownResolution() override { record(QStringLiteral("DropDownResolution")); }
    void ShowPhoneRegAccount() override { record(QStringLiteral("ShowPhoneRegAccount")); }
    void SetLoginPasswd() override { record(QStringLiteral("SetLoginPasswd")); }
    void LoginQueryQQandWXUrl(ScanLoginKind kind) override {
        record(QStringLiteral("LoginQueryQQandWXUrl:%1").arg(static_cast<int>(kind)));
    }
    void Start360() override { record(QStringLiteral("Start360")); }

private:
    void record(const QString& call) {
        if (during)
            during(call);
        calls << call;
        if (fail)
            throw std::runtime_error("operation failed");
    }
};

}  // namespace oru::ui::testing
