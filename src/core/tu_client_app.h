// The launcher's single controller: owns the state and the subsystems, connects their signals once, holds the timers
// and runs the start-up check sequence, and serves the skin controls through IuApplication by forwarding to the
// subsystem that owns each operation.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "account/account_environment_source.h"
#include "common/message_type.h"
#include "common/scan_login_kind.h"
#include "core/bound_controls.h"
#include "core/launcher_state.h"
#include "core/phone_countdown.h"
#include "core/progress_view.h"
#include "core/scan_login_poll.h"
#include "core/settings_store.h"
#include "config/site_settings.h"
#include "core/startup_check.h"
#include "core/status_panel.h"
#include "core/subsystems.h"
#include "core/window_account_prompts.h"
#include "gatelink/gate_message_presenter.h"
#include "ui/controls/iu_application.h"
#include "ui/controls/skin_binding.h"
#include "ui/controls/splash_host.h"

class QWidget;

namespace oru::platform {
class MachineFacts;
class Platform;
}  // namespace oru::platform
namespace oru::ui {
class TFrmSetting;
}

namespace oru::core {

class TuClientApp : public QObject,
                    public ui::IuApplication,
                    public ui::ISkinBindingTarget,
                    public ui::ISplashHost,
                    public gatelink::IGateMessagePresenter,
                    public account::IAccountEnvironmentSource {
    Q_OBJECT
public:
    struct Environment {
        platform::Platform* platform = nullptr;  // required; outlives the controller
        // Ends the application at the next turn of the event loop (default); tests record it instead.
        std::function<void()> requestQuit;
        // The sections the controller hands its subsystems (record and cache passwords, gate, env); main() gives
        // the loaded ones, tests keep the defaults or set their own.
        config::SiteSettings site = config::SiteSettings::defaults();
        // What the machine tells about itself for the account requests; without it they carry empty identity texts.
        const platform::MachineFacts* machine = nullptr;
    };

    // `state` names the launcher file (state->launch.launcherPath), which carries the record; `subsystems` must be
    // complete and may hold references into `state`.
    TuClientApp(Environment environment,
                std::unique_ptr<LauncherState> state,
                Subsystems subsystems,
                QObject* parent = nullptr);
    // Saves the settings, then releases the subsystems and the timers.
    ~TuClientApp() override;

    const Subsystems& subsystems() const { return m_subsystems; }
    IDirectoryService& directoryService() const { return *m_subsystems.directory; }
    gatelink::GateLink& gateLink() const { return *m_subsystems.gate; }
    platform::Platform& platform() const { return *m_env.platform; }

    // The process-wide values the controller holds.
    LauncherState& state() { return *m_state; }
    const config::TExecutableStructure& record() const { return m_state->launch.record; }
    LocalSettings& settings() { return m_state->settings; }
    const LocalSettings& settings() const { return m_state->settings; }
    const SettingsStore& settingsStore() const { return m_store; }
    // The record's title, read from the launcher file each time.
    QString Title() const override;
    int MaxClient() const override;

    // Lifecycle and status.
    void setMainWindow(QWidget* mainWindow) override;
    QWidget* MainForm() const { return m_controls.mainForm; }
    // Called by the main window once the skin is bound: arms the start-up check and fills the saved account.
    void Open() override;
    void Print(TMessageType type, const QString& message);
    // The print event of the update tools; the item is ignored.
    void PrintEx(const void* updateItem, const QString& message);
    void EnableLoginButtons(bool enabled);
    // The login gate's message boxes: modal, over the main window.
    void showMessage(const QString& caption, const QString& text, Icon icon) override;
    void requestQuit();
    // The application is ending (a termination signal): every running flow stops at its next step, no timer starts
    // another one and no request is sent any more.
    void cancelFlows();

    const BoundControls& controls() const { return m_controls; }
    const StatusPanel& statusPanel() const { return m_status; }
    ProgressView& progressView() { return m_progress; }

    // The values each account request carries from outside the session: record, selected server, resolution and
    // the machine identity, determined for the first request (reading it costs the start-up several milliseconds).
    account::AccountEnvironment accountEnvironment() const override;
    // The sign-in flows' message boxes and dialogs.
    WindowAccountPrompts& accountPrompts() { return m_accountPrompts; }

    // The verification-code countdown after a code was requested: the phone button is disabled, shows "60", and
    // counts down every second until 60 s have passed.
    void StartPhoneCountdown();
    // Starts the 3-second scan-login poll, which ends one minute later.
    void StartScanLoginPoll();

    // Places a dialog over the centre of the main window.
    void CenterOverMainForm(QWidget* dialog) const;
    // Makes the settings dialog the first time the player opens it (it asks the display for its modes), so
    // nothing of it stands between the start and the first frame.
    void setSettingDialogFactory(std::function<ui::TFrmSetting*()> make) { m_makeSettingDialog = std::move(make); }

    // The splash window's one-second timer: running game processes (ids as decimal text) and the pending connect.
    QStringList& runningProcesses() override { return m_runningProcesses; }
    bool processStillActive(const QString& handle) override;
    void closeProcessHandle(const QString& handle) override;
    bool takeConnectPending() override;
    ui::TuTreeView* TreeView() const override { return m_controls.treeView; }
    void ConnectServer(directory::IServerTreeView::NodeId node) override;

    // Local settings.
    void LoadSettings();
    void SaveSettings();
    // A setting the player changed is written at once (temporary file, then rename), so a run that ends by a kill
    // keeps it. The stored server id is kept until the start-up check has read it again.
    void SaveChangedSettings();
    void LoadServerInfoCache();
    void SaveServerInfoCache();
    void FillResolutionList();

    // Timer actions (public so tests drive them with an injected clock).
    void OnStartupTimer();
    void OnMiniTimer();
    void OnQueryTimer();
    QTimer& startupTimer() { return m_timer; }
    QTimer& miniTimer() { return m_miniTimer; }
    QTimer& queryTimer() { return m_timerQuyery; }
    StartupOutcome startupOutcome() const { return m_startupOutcome; }

    // IuApplication
    void StartGame() override;
    void CloseApp() override;
    void ShowNewAccount() override;
    void ShowChangePassWord() override;
    void ShowGetBackPassWord() override;
    void OpenURL(const QString& url) override;
    void ShowSetting() override;
    void RepairClient() override;
    void DropDownResolution() override;
    void ShowPhoneRegAccount() override;
    void SetLoginPasswd() override;
    void LoginQueryQQandWXUrl(ScanLoginKind kind) override;
    void Start360() override;

    // ISkinBindingTarget
    void bindWebBrowser(ui::TuWebBrowser* browser) override;
    void bindCurProgressBar(ui::TuCurProgressBar* bar) override { m_controls.curProgressBar = bar; }
    void bindAllProgressBar(ui::TuAllProgressBar* bar) override { m_controls.allProgressBar = bar; }
    void bindInfLable(ui::TuInfLable* label) override { m_controls.infLable = label; }
    void bindTreeView(ui::TuTreeView* tree) override;
    void bindResolutionCombobox(ui::TuResolutionCombobox* combo) override { m_controls.resolutionCombobox = combo; }
    void bindEditID(ui::TuEdit* edit) override { m_controls.editID = edit; }
    void bindEditPW(ui::TuEdit* edit) override { m_controls.editPW = edit; }
    void bindPhoneBtn(ui::TuPhoneBtn* button) override;
    void bindLoginExchange(ui::TLoginExchange* toggle) override;
    bool CheckVer() const override { return m_atCheckVer; }
    void TreeChangeNode(ui::TuTreeView* tree) override;
    void TreeMouseDown(ui::TuTreeView* tree, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void ServerComboboxChange(ui::TuServerCombobox* combo) override;
    void ResolutionComboboxChange(ui::TuResolutionCombobox* combo) override;
    void PhoneLbMouseDown(ui::TuPhoneBtn* phone,
                          Qt::MouseButton button,
                          Qt::KeyboardModifiers shift,
                          QPoint pos) override;

private:
    // Connects every subsystem's signals to the status line, the buttons, the settings and the progress display.
    void connectSubsystems();
    void openNoticePage();
    void showStartResult(const StartResult& result);

    // Declared before the subsystems, which hold references into the state and report to the panels while they go.
    Environment m_env;
    std::unique_ptr<LauncherState> m_state;
    SettingsStore m_store;
    BoundControls m_controls;
    StatusPanel m_status{m_controls};
    ProgressView m_progress{m_controls};

    bool m_atCheckVer = true;      // FAtCheckVer
    int32_t m_storedServerId = 0;  // the file's server id, until the settings are read again
    bool m_storedIdPending = false;
    bool m_startupRan = false;
    int m_deferredTicks = 0;
    StartupOutcome m_startupOutcome = StartupOutcome::Completed;

    QTimer m_timer;          // FTimer: the start-up check, once
    QTimer m_miniTimer;      // FMiniTimer: the verification-code countdown
    QTimer m_miniDownTimer;  // FMiniDownTimer: created disabled and never used
    QTimer m_timerQuyery;    // FTimerQuyery: the scan-login poll
    // Hands the heap's free pages back to the system once a burst of work (the directory read and the gate's
    // answer that enable the login buttons, a notice page) has been quiet for a moment.
    QTimer m_releaseTimer;
    PhoneCountdown m_phoneCountdown;
    ScanLoginPoll m_scanLoginPoll;

    QPointer<ui::TFrmSetting> m_settingDialog;
    std::function<ui::TFrmSetting*()> m_makeSettingDialog;
    QStringList m_runningProcesses;

    // Determined once, for the first account request, and kept for every later one.
    struct MachineIdentity {
        QString osName;
        QString deviceId;
        QString computerName;
        QString equipmentNumber;
    };
    const MachineIdentity& machineIdentity() const;
    mutable std::optional<MachineIdentity> m_machineIdentity;
    WindowAccountPrompts m_accountPrompts{*this};

    Subsystems m_subsystems;
    std::unique_ptr<StartupCheck> m_startupCheck;
};

}  // namespace oru::core
