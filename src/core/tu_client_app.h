// The launcher's single controller: owns the subsystems and the timers, drives the bound skin controls, runs the
// start-up check sequence, and serves the skin controls through IuApplication.
#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>

#include "common/message_type.h"
#include "config/executable_structure.h"
#include "config/site_settings.h"
#include "core/directory_subsystem.h"
#include "core/local_settings.h"
#include "core/startup_check.h"
#include "directory/server_tree_view.h"
#include "gatelink/gate_message_presenter.h"
#include "ui/controls/iu_application.h"
#include "ui/controls/skin_binding.h"
#include "ui/controls/splash_host.h"

class QWidget;

namespace oru::platform {
class Platform;
}
namespace oru::directory {
class IGateConnector;
}
namespace oru::ui {
class TFrmSetting;
}

namespace oru::core {

class IAccountService;
class IClientFolder;
class IClientInstaller;
class IDirectoryService;
class IGameLauncher;
class ISelfUpdater;

class TuClientApp : public QObject,
                    public ui::IuApplication,
                    public ui::ISkinBindingTarget,
                    public ui::ISplashHost,
                    public gatelink::IGateMessagePresenter {
    Q_OBJECT
public:
    struct Environment {
        platform::Platform* platform = nullptr;  // required; outlives the controller
        QString launcherPath;                    // the launcher's own file, which carries the record
        // Ends the application at the next turn of the event loop (default); tests record it instead.
        std::function<void()> requestQuit;
        // The sections the controller hands its subsystems (record and cache passwords, gate, env); main() gives
        // the loaded ones, tests keep the defaults or set their own.
        config::SiteSettings site = config::SiteSettings::defaults();
    };

    explicit TuClientApp(Environment environment, QObject* parent = nullptr);
    // Saves the settings, then releases the subsystems and the timers.
    ~TuClientApp() override;

    // Subsystems; each starts as its named do-nothing implementation until the real one is handed over.
    void setDirectoryService(std::unique_ptr<IDirectoryService> service);
    void setClientFolder(std::unique_ptr<IClientFolder> service);
    void setClientInstaller(std::unique_ptr<IClientInstaller> service);
    void setSelfUpdater(std::unique_ptr<ISelfUpdater> service);
    void setGameLauncher(std::unique_ptr<IGameLauncher> service);
    void setAccountService(std::unique_ptr<IAccountService> service);
    void setGateLink(std::unique_ptr<directory::IGateConnector> link);
    IDirectoryService& directoryService() const { return *m_directory; }
    directory::IGateConnector& gateLink() const { return *m_gate; }
    platform::Platform& platform() const { return *m_env.platform; }

    // The process-wide values the controller holds.
    const config::TExecutableStructure& record() const { return m_record; }
    LocalSettings& settings() { return m_settings; }
    const LocalSettings& settings() const { return m_settings; }
    QString launcherPath() const { return m_env.launcherPath; }
    // The record's title, read from the launcher file each time.
    QString Title() const override;
    int MaxClient() const override;

    // Lifecycle and status.
    void setMainWindow(QWidget* mainWindow) override { m_mainForm = mainWindow; }
    QWidget* MainForm() const { return m_mainForm; }
    // Called by the main window once the skin is bound: arms the start-up check and fills the saved account.
    void Open() override;
    void Print(TMessageType type, const QString& message);
    // The print event of the update tools; the item is ignored.
    void PrintEx(const void* updateItem, const QString& message);
    PrintFunction printFunction();
    void EnableLoginButtons(bool enabled);
    // The login gate's message boxes: modal, over the main window.
    void showMessage(const QString& caption, const QString& text, Icon icon) override;
    void requestQuit();

    // Progress handlers of the update tools; a bar the skin lacks is skipped.
    void OnProgress(qint64 maximum, qint64 position);
    void OnFileBegin();
    void OnFileEnd();
    void OnUpdateItemBegin(qint64 size);
    void OnUpdateItemEnd();

    // The verification-code countdown after a code was requested: the phone button is disabled, shows "60", and
    // counts down every second until 60 s have passed.
    void StartPhoneCountdown();
    // Starts the 3-second scan-login poll, which ends one minute later.
    void StartScanLoginPoll();

    // Places a dialog over the centre of the main window.
    void CenterOverMainForm(QWidget* dialog) const;
    void setSettingDialog(ui::TFrmSetting* dialog);

    // The splash window's one-second timer: running game processes (ids as decimal text) and the pending connect.
    QStringList& runningProcesses() override { return m_runningProcesses; }
    bool processStillActive(const QString& handle) override;
    void closeProcessHandle(const QString& handle) override;
    bool takeConnectPending() override;
    void ConnectServer(directory::IServerTreeView::NodeId node) override;

    // Local settings.
    QString SettingsFileName() const;
    QString ServerInfoCacheFileName() const;
    void LoadSettings();
    void SaveSettings();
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

    // Bound controls (empty while the skin has none).
    ui::TuCurProgressBar* CurProgressBar() const;
    ui::TuAllProgressBar* AllProgressBar() const;
    ui::TuInfLable* InfLable() const;
    ui::TuTreeView* TreeView() const override;
    ui::TuEdit* EditID() const;
    ui::TuEdit* EditPW() const;
    ui::TuPhoneBtn* PhoneBtn() const;
    ui::TuResolutionCombobox* ResolutionCombobox() const;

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
    void LoginQueryQQandWXUrl(int kind) override;
    void Start360() override;

    // ISkinBindingTarget
    void bindWebBrowser(ui::TuWebBrowser* browser) override;
    void bindCurProgressBar(ui::TuCurProgressBar* bar) override;
    void bindAllProgressBar(ui::TuAllProgressBar* bar) override;
    void bindInfLable(ui::TuInfLable* label) override;
    void bindTreeView(ui::TuTreeView* tree) override;
    void bindResolutionCombobox(ui::TuResolutionCombobox* combo) override;
    void bindEditID(ui::TuEdit* edit) override;
    void bindEditPW(ui::TuEdit* edit) override;
    void bindPhoneBtn(ui::TuPhoneBtn* button) override;
    void bindLoginExchange(ui::TLoginExchange* toggle) override;
    bool CheckVer() const override { return m_atCheckVer; }
    void TreeChangeNode(ui::TuTreeView* tree) override;
    void TreeMouseDown(ui::TuTreeView* tree, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;
    void ServerComboboxChange(ui::TuServerCombobox* combo) override;
    void ResolutionComboboxChange(ui::TuResolutionCombobox* combo) override;
    void PhoneLbMouseDown(ui::TuPhoneBtn* phone, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) override;

private:
    // How the server directory reaches the controller's status line, buttons, settings and gate link.
    DirectorySubsystem::Host directoryHost();

    Environment m_env;
    config::TExecutableStructure m_record;
    LocalSettings m_settings;

    std::unique_ptr<IDirectoryService> m_directory;
    std::unique_ptr<IClientFolder> m_clientFolder;
    std::unique_ptr<IClientInstaller> m_installer;
    std::unique_ptr<ISelfUpdater> m_updater;
    std::unique_ptr<IGameLauncher> m_launcher;
    std::unique_ptr<IAccountService> m_account;
    std::unique_ptr<directory::IGateConnector> m_gate;

    bool m_atCheckVer = true;  // FAtCheckVer
    bool m_startupRan = false;
    bool m_polling = false;
    int m_deferredTicks = 0;
    StartupOutcome m_startupOutcome = StartupOutcome::Completed;

    QTimer m_timer;          // FTimer: the start-up check, once
    QTimer m_miniTimer;      // FMiniTimer: the verification-code countdown
    QTimer m_miniDownTimer;  // FMiniDownTimer: created disabled and never used
    QTimer m_timerQuyery;    // FTimerQuyery: the scan-login poll
    uint32_t m_phoneTickCount = 0;  // PhoneTickCount
    uint32_t m_queryTickCount = 0;  // QueryTickCount

    QPointer<QWidget> m_mainForm;
    QPointer<QWidget> m_curProgressBar;
    QPointer<QWidget> m_allProgressBar;
    QPointer<QWidget> m_infLable;
    QPointer<QWidget> m_treeView;
    QPointer<QWidget> m_webBrowser;
    QPointer<QWidget> m_editID;
    QPointer<QWidget> m_editPW;
    QPointer<QWidget> m_resolutionCombobox;
    QPointer<QWidget> m_phoneBtn;
    QPointer<QWidget> m_loginExchange;
    QPointer<ui::TFrmSetting> m_settingDialog;
    QStringList m_runningProcesses;
};

}  // namespace oru::core
