// The launcher's controller.
#include "core/tu_client_app.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QWindow>
#include <utility>

#include "account/account_reply.h"
#include "config/launcher_file.h"
#include "core/open_url.h"
#include "identity/device_id.h"
#include "identity/os_name.h"
#include "net/network.h"
#include "platform/platform.h"
#include "platform/process_memory.h"
#include "ui/dialogs/frm_setting.h"

namespace oru::core {

namespace {

// Joins the launcher's window to its subsystems: signals from below end in the status line, the
// progress bars and the buttons, and the player's clicks go down to the service that carries them
// out. The constructor loads settings and record and makes the connections, the skin then binds
// its controls, and Open arms the timer that runs the start-up check once. Settings and session
// live in one LauncherState, which the methods change in place and SettingsStore writes to disk. A
// skin may leave controls out, so their pointers are tested before use.
constexpr int kStartupInterval = 10;
constexpr int kMiniInterval = 1000;
constexpr int kMiniDownInterval = 10;
constexpr int kQueryInterval = 3000;
constexpr int kReleaseQuietInterval = 2000;
constexpr int kMaxDeferredTicks = 100;  // one second at the start-up timer's 10 ms
constexpr int kLoginCodeType = 5;       // PhoneCodeParam's nType of a login code

}  // namespace

// The store's initialiser reads m_env and m_state, not the parameters, which have been moved from
// by then. This works because both members are declared ahead of m_store; members are initialised
// in declaration order, whatever order the list has.
TuClientApp::TuClientApp(Environment environment,
                         std::unique_ptr<LauncherState> state,
                         Subsystems subsystems,
                         QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_state(std::move(state)),
      m_store(m_env.platform->tempPath(), m_state->launch.launcherPath, m_env.site.codec()),
      m_subsystems(std::move(subsystems)) {
    Q_ASSERT(m_env.platform);
    Q_ASSERT(m_subsystems.complete());
    LoadSettings();
    LoadServerInfoCache();

    // A record that cannot be loaded asks for the end but does not leave the constructor: the
    // default quit is queued, so the object is completely built and connected before the event
    // loop acts on it.
    if (!config::LoadExeInfo(m_state->launch.launcherPath, m_env.site.codec(), &m_state->launch.record))
        requestQuit();
    // The stored id takes effect when the settings are read again during the start-up check.
    m_storedServerId = m_state->settings.selectedServerId;
    // The running settings hold 0 until the next LoadSettings, while SaveChangedSettings writes
    // the remembered id. With 7 in the file, a resolution chosen before the check is saved
    // together with 7, not 0.
    m_state->settings.selectedServerId = 0;
    // Has to follow the LoadSettings call above, which clears this flag.
    m_storedIdPending = true;

    m_atCheckVer = true;
    // Just the exact text "1" switches a scan login on; an empty or different value leaves it off.
    m_status.setScanLoginSwitches(m_env.site.accountQQLogin == QLatin1String("1"),
                                  m_env.site.accountWeChatLogin == QLatin1String("1"));

    m_timer.setInterval(kStartupInterval);
    m_miniTimer.setInterval(kMiniInterval);
    m_miniDownTimer.setInterval(kMiniDownInterval);
    m_timerQuyery.setInterval(kQueryInterval);
    connect(&m_timer, &QTimer::timeout, this, &TuClientApp::OnStartupTimer);
    connect(&m_miniTimer, &QTimer::timeout, this, &TuClientApp::OnMiniTimer);
    connect(&m_timerQuyery, &QTimer::timeout, this, &TuClientApp::OnQueryTimer);
    // Single-shot, and start() on a running timer begins the wait again, so a burst of events
    // leads to one release after the last of them.
    m_releaseTimer.setSingleShot(true);
    m_releaseTimer.setInterval(kReleaseQuietInterval);
    connect(&m_releaseTimer, &QTimer::timeout, this, [] { platform::ReleaseFreeHeap(); });
    connectSubsystems();

    m_subsystems.account->attach(m_accountPrompts, *this);
    m_subsystems.accountDialogs->attach(*this);
}

// The save runs in the body, while the state and the store still exist; the members are destroyed
// after it.
TuClientApp::~TuClientApp() {
    SaveSettings();
    m_timer.stop();
    m_miniTimer.stop();
    m_timerQuyery.stop();
}

// Meant for one call, from the constructor: Qt keeps duplicate connections, so a second call would
// print each status message twice.
void TuClientApp::connectSubsystems() {
    Subsystems& s = m_subsystems;
    const std::initializer_list<const Reporter*> reporters{s.directory.get(), s.installer.get(), s.selfUpdater.get(),
                                                           s.updatePasses.get(), s.launcher.get()};
    for (const Reporter* reporter : reporters)
        connect(reporter, &Reporter::status, this, &TuClientApp::Print);
    connect(s.account.get(), &account::IAccountService::status, this, &TuClientApp::Print);
    for (const LongJob* job :
         std::initializer_list<const LongJob*>{s.installer.get(), s.selfUpdater.get(), s.updatePasses.get()})
        m_progress.follow(*job);
    IClientInstaller* installer = s.installer.get();
    connect(installer, &IClientInstaller::labelText, this, [this](const QString& text) { m_status.ShowLabelText(text); });
    connect(installer, &IClientInstaller::labelColour, this, [this](TMessageType type) { m_status.ColourLabel(type); });
    connect(installer, &IClientInstaller::overallProgress, &m_progress, &ProgressView::OnOverallProgress);
    connect(installer, &IClientInstaller::progressFilled, &m_progress, &ProgressView::OnFilled);
    connect(installer, &IClientInstaller::serverTreeEnabled, this, [this](bool enabled) {
        // The tree is looked up when the signal arrives, so one bound long after this connection
        // is still switched. On enabling, the widget comes first and the directory is told
        // afterwards, so whatever it does with the tree meets an enabled one.
        if (m_controls.treeView)
            m_controls.treeView->setEnabled(enabled);
        if (enabled)
            m_subsystems.directory->ServerTreeEnabled();
    });
    connect(installer, &IClientInstaller::errorMessage, this,
            [this](const QString& text) { m_accountPrompts.showError(QStringLiteral("提示"), text); });

    connect(s.gate.get(), &gatelink::GateLink::status, this, &TuClientApp::Print);
    connect(s.gate.get(), &gatelink::GateLink::loginButtonsEnabled, this, &TuClientApp::EnableLoginButtons);
    // The gate's message boxes arrive in showMessage through this interface.
    s.gate->setMessagePresenter(this);

    IDirectoryService* directory = s.directory.get();
    directory->setAtCheckVer(m_atCheckVer);
    connect(directory, &IDirectoryService::loginButtonsEnabled, this, &TuClientApp::EnableLoginButtons);
    connect(directory, &IDirectoryService::settingsReloadRequested, this, &TuClientApp::LoadSettings);
    connect(directory, &IDirectoryService::serverInfoCached, this, &TuClientApp::SaveServerInfoCache);
    connect(directory, &IDirectoryService::noticePageRequested, this, &TuClientApp::openNoticePage);
    connect(directory, &IDirectoryService::selectedServerChanged, this, &TuClientApp::SaveChangedSettings);

    // The check receives plain pointers to the subsystems and must not outlive them. Being
    // declared after m_subsystems, it is destroyed first.
    m_startupCheck =
        std::make_unique<StartupCheck>(StartupServices{s.clientFolder.get(), directory, s.installer.get(),
                                                       s.selfUpdater.get(), s.updatePasses.get(), s.launcher.get()});
    // The order matters: FillResolutionList selects the index that LoadSettings has just read. The
    // same load puts the stored server id into effect.
    connect(m_startupCheck.get(), &StartupCheck::clientFolderSettled, this, [this] {
        LoadSettings();
        FillResolutionList();
    });
    connect(m_startupCheck.get(), &StartupCheck::selfUpdated, this, &TuClientApp::requestQuit);
    // This is the timer the phone-code countdown also runs on; the check switches it through this
    // signal and has no access to it otherwise.
    connect(m_startupCheck.get(), &StartupCheck::miniTimerEnabled, this, [this](bool enabled) {
        if (enabled)
            m_miniTimer.start();
        else
            m_miniTimer.stop();
    });
}

QString TuClientApp::Title() const {
    return m_store.Title();
}

int TuClientApp::MaxClient() const {
    return m_subsystems.directory->MaxClient();
}

void TuClientApp::requestQuit() {
    if (m_env.requestQuit) {
        m_env.requestQuit();
        return;
    }
    // Queued, so a request made before the event loop runs ends it at its first turn.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

// The timers stop first, so no tick can begin new work behind the cancellation. The network object
// belongs to the calling thread, so this has to be called on the thread whose requests are to end.
void TuClientApp::cancelFlows() {
    m_timer.stop();
    m_miniTimer.stop();
    m_timerQuyery.stop();
    if (m_startupCheck)
        m_startupCheck->cancel();
    m_subsystems.directory->cancel();
    net::Network::forThisThread().stop();
}

// ---- lifecycle and status

void TuClientApp::setMainWindow(QWidget* mainWindow) {
    m_controls.mainForm = mainWindow;
    ui::TuServerCombobox* combo = m_controls.serverCombobox();
    m_subsystems.directory->setServerCombobox(combo);
    // The directory is given the box separately from m_controls, so it is told separately when the
    // widget is destroyed.
    if (combo)
        connect(combo, &QObject::destroyed, this, [this] { m_subsystems.directory->setServerCombobox(nullptr); });
}

void TuClientApp::Open() {
    m_timer.start();
    // Without a saved account both fields stay as the skin made them, hint text included.
    if (ui::TuEdit* edit = m_controls.editID; edit && !settings().savedAccount.isEmpty()) {
        edit->setHelpText(QString());
        edit->setText(settings().savedAccount);
        if (ui::TuEdit* password = m_controls.editPW)
            password->setText(m_state->session.password);  // nothing is held in memory yet
    }
}

void TuClientApp::Print(TMessageType type, const QString& message) {
    m_status.Print(type, message);
}

void TuClientApp::PrintEx(const void*, const QString& message) {
    Print(TMessageType::mtNormal, message);
}

void TuClientApp::EnableLoginButtons(bool enabled) {
    m_status.EnableLoginButtons(enabled);
    // Enabling twice in a row postpones the heap release: calls at 0 ms and 1500 ms lead to one
    // release at about 3500 ms. Disabling does not touch a wait already running.
    if (enabled)
        m_releaseTimer.start();
}

void TuClientApp::showMessage(const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    m_controls.mainForm);
    // Blocks the caller until the player answers, but in a nested event loop: timers and signals
    // are still delivered meanwhile and can re-enter this object.
    box.exec();
}

void TuClientApp::openNoticePage() {
    // A skin without a browser drops the request. Silent mode is set ahead of the navigation so
    // that it covers the page from the start of its load.
    if (ui::TuWebBrowser* browser = m_controls.webBrowser) {
        browser->makeSilent();
        browser->navigateToOpenUrl();
    }
}

// ---- timers

void TuClientApp::OnStartupTimer() {
    // The first frame comes before the start-up check, so nothing of it (a directory request above all) delays what
    // the player sees first: while the shown window waits for its first exposure, the check waits a tick longer
    // (a bounded number of ticks, in case the window system never exposes it).
    if (QWidget* top = m_controls.mainForm ? m_controls.mainForm->window() : nullptr;
        top && top->isVisible() && top->windowHandle() && !top->windowHandle()->isExposed() &&
        m_deferredTicks < kMaxDeferredTicks) {
        // The timer is left running, so the next tick asks again. After 100 deferrals the 101st
        // tick runs the check even if the window is still unexposed. A hidden window, or one with
        // no native handle yet, is not waited for.
        ++m_deferredTicks;
        return;
    }
    m_timer.stop();
    if (m_startupRan)
        return;
    // Set before run(), so neither a tick during the check nor a second Open, which arms the timer
    // again, can start another run.
    m_startupRan = true;
    m_startupOutcome = m_startupCheck->run(m_state->launch, &m_atCheckVer);
    // run() can change the flag through the pointer, while the directory was last given the value
    // from the constructor.
    m_subsystems.directory->setAtCheckVer(m_atCheckVer);
}

void TuClientApp::StartPhoneCountdown() {
    ui::TuPhoneBtn* button = m_controls.phoneBtn;
    if (!button)
        return;
    button->setEnabled(false);
    // Written by hand because the timer's first tick, which sets the next caption, comes a whole
    // second later.
    button->setText(QStringLiteral("60"));
    m_phoneCountdown.start(m_env.platform->tickCount());
    m_miniTimer.start();
}

void TuClientApp::OnMiniTimer() {
    // One clock reading serves both the caption and the end test, so the two cannot disagree
    // within a tick.
    const uint32_t now = m_env.platform->tickCount();
    ui::TuPhoneBtn* button = m_controls.phoneBtn;
    if (button)
        button->setText(m_phoneCountdown.caption(now));
    if (m_phoneCountdown.passed(now)) {
        m_miniTimer.stop();
        if (button) {
            button->setEnabled(true);
            // The idle caption is taken from the tooltip, so a skin has to give the button's
            // normal text there. The timer stops even when no button is bound.
            button->setText(button->toolTip());
        }
    }
}

void TuClientApp::StartScanLoginPoll() {
    // The poll's lifetime counts from this reading; the first query follows one interval later,
    // not at once.
    m_scanLoginPoll.start(m_env.platform->tickCount());
    m_timerQuyery.start();
}

void TuClientApp::OnQueryTimer() {
    if (m_scanLoginPoll.expired(m_env.platform->tickCount())) {
        m_timerQuyery.stop();
        return;
    }
    // A refused tick returns with the timer still running, so the next one tries again.
    if (!m_scanLoginPoll.enter())
        return;
    // Paused while the poll's request, message box or real-name dialog is up, so ticks cannot stack a second one.
    m_timerQuyery.stop();
    const account::IAccountService::ScanPoll poll = m_subsystems.account->LoginQueryQQandWXQuery(m_state->session);
    m_scanLoginPoll.leave();
    // Polling resumes on a pending answer and otherwise stays stopped. The interval counts from
    // the answer, not from the question: a query sent at 3 s that takes 2 s is followed by the
    // next at 8 s.
    if (poll == account::IAccountService::ScanPoll::Pending)
        m_timerQuyery.start();
}

// ---- dialogs

void TuClientApp::CenterOverMainForm(QWidget* dialog) const {
    QWidget* main = m_controls.mainForm;
    if (!dialog || !main)
        return;
    // A top-level window is measured with its frame, already in screen coordinates. An embedded
    // widget's position is relative to its parent, so its corner is mapped to the screen first.
    const QRect area = main->isWindow() ? main->frameGeometry() : QRect(main->mapToGlobal(QPoint(0, 0)), main->size());
    const QRect own = dialog->frameGeometry();
    // With the main window at x = 100 and 1000 wide, a dialog 400 wide goes to 100 + 600 / 2 =
    // 400. One 1200 wide gets a negative offset, 100 - 200 / 2 = 0, and sticks out equally on both
    // sides.
    dialog->move(area.left() + (area.width() - own.width()) / 2, area.top() + (area.height() - own.height()) / 2);
}

// ---- splash timer

bool TuClientApp::processStillActive(const QString& handle) {
    // The handle is a process id in decimal, as showStartResult stores it. Text that is no number
    // counts as a process that has ended, and the platform is not asked.
    bool ok = false;
    const qint64 id = handle.toLongLong(&ok);
    return ok && m_env.platform->isProcessRunning(id);
}

void TuClientApp::closeProcessHandle(const QString&) {
    // Process ids need no closing; the entry leaves the list and that is all.
}

bool TuClientApp::takeConnectPending() {
    return m_subsystems.directory->takeConnectPending();
}

void TuClientApp::ConnectServer(directory::IServerTreeView::NodeId node) {
    m_subsystems.directory->ConnectServer(node);
}

// ---- local settings

void TuClientApp::LoadSettings() {
    m_store.LoadSettings(settings());
    // The settings hold the file's own server id again, so SaveChangedSettings has nothing to put
    // back.
    m_storedIdPending = false;
}

void TuClientApp::SaveSettings() {
    m_store.SaveSettings(settings());
}

void TuClientApp::SaveChangedSettings() {
    // A copy, so the remembered id reaches the file while the running settings keep their own
    // value.
    LocalSettings values = settings();
    if (m_storedIdPending)
        values.selectedServerId = m_storedServerId;
    m_store.SaveSettings(values);
}

void TuClientApp::LoadServerInfoCache() {
    m_store.LoadServerInfoCache(settings());
}

void TuClientApp::SaveServerInfoCache() {
    m_store.SaveServerInfoCache(settings());
}

void TuClientApp::FillResolutionList() {
    LocalSettings& values = settings();
    const QStringList sizes = SkinResolutionList();
    // The boxes share one set of values. If the skin has none, the loaded index and text stay as
    // they are.
    for (ui::TuResolutionCombobox* combo : m_controls.exactly<ui::TuResolutionCombobox>()) {
        // Filling is not a choice of the player: the change handler must not run.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(sizes);
        // Compared with the filled box, so the items must be added first: index 9 in a list of 5
        // falls back to the default. A negative index passes this test and means no selection.
        if (values.resolutionIndex >= combo->count())
            values.resolutionIndex = kDefaultResolutionIndex;
        combo->setCurrentIndex(values.resolutionIndex < 0 ? -1 : values.resolutionIndex);
        // Read back from the box and not from the list, so an empty list or a cleared selection
        // gives an empty text instead of an old one.
        values.resolutionText = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        ParseResolution(&values);
    }
}

void TuClientApp::ResolutionComboboxChange(ui::TuResolutionCombobox* combo) {
    // Index -1 means that nothing is selected, so it is not taken as a choice and the saved
    // resolution stays.
    if (!combo || combo->currentIndex() < 0)
        return;
    settings().resolutionIndex = combo->currentIndex();
    settings().resolutionText = combo->currentText();
    // Parsed after index and text are in place and before the save, so the file gets values that
    // belong together.
    ParseResolution(&settings());
    SaveChangedSettings();
}

// ---- IuApplication

void TuClientApp::showStartResult(const StartResult& result) {
    // A started client joins the list the splash timer watches. A result that neither started nor
    // carries a text changes nothing and prints nothing.
    if (result.started())
        m_runningProcesses << QString::number(result.processId);
    else if (!result.error.isEmpty())
        Print(TMessageType::mtError, result.error);
}

void TuClientApp::StartGame() {
    account::AccountSession& session = m_state->session;
    if (session.signedIn()) {
        // The last argument counts the clients noted so far; the new one is added later, in
        // showStartResult.
        const StartResult result = m_subsystems.launcher->StartGame(*m_state, m_subsystems.directory->ServerInfo(),
                                                                    int(m_runningProcesses.size()));
        // A failure meant for a message box returns here, so the same text is not printed in the
        // status line as well.
        if (result.messageBox) {
            m_accountPrompts.showError(QStringLiteral("提示"), result.error);
            return;
        }
        showStartResult(result);
        // The client runs: the launcher's work is done and it ends normally, saving its settings.
        if (result.started())
            requestQuit();
        return;
    }
    // Signed out: this click logs in; the game starts from the sub-account choice or the next click.
    const QString accountText = m_controls.editID ? m_controls.editID->text() : QString();
    const QString passwordText = m_controls.editPW ? m_controls.editPW->text() : QString();
    session.entered_account = accountText;
    // Runs ahead of the empty checks below, so clearing the field and clicking also clears the
    // account in the settings file. An unchanged account causes no write.
    if (settings().savedAccount != accountText) {
        settings().savedAccount = accountText;  // the entered account is the one the settings file keeps
        SaveChangedSettings();
    }
    session.password = passwordText;
    const QString caption = QString::fromUtf8(account::kAccountMessageCaption);
    // The checks go one at a time: with both fields empty, just the account is reported, and no
    // request is sent.
    if (accountText.isEmpty()) {
        m_accountPrompts.showError(caption, QStringLiteral("用户名不能为空！"));
        return;
    }
    if (passwordText.isEmpty()) {
        m_accountPrompts.showError(caption, QStringLiteral("密码不能为空！"));
        return;
    }
    m_subsystems.account->LoginParam(session, accountText, passwordText);
}

// Assembled anew for each call, so a server or resolution chosen since the last request is
// included. The machine's texts are the exception and come from the cache.
account::AccountEnvironment TuClientApp::accountEnvironment() const {
    account::AccountEnvironment environment;
    environment.record = m_state->launch.record;
    environment.serverId = m_state->settings.selectedServerId;
    environment.width = m_state->settings.resolutionWidth;
    environment.height = m_state->settings.resolutionHeight;
    const MachineIdentity& machine = machineIdentity();
    environment.osName = machine.osName;
    environment.deviceId = machine.deviceId;
    environment.computerName = machine.computerName;
    environment.equipmentNumber = machine.equipmentNumber;
    return environment;
}

const TuClientApp::MachineIdentity& TuClientApp::machineIdentity() const {
    if (!m_machineIdentity) {
        // Filled before the test for machine facts, so their absence is remembered too: the texts
        // stay empty and later calls do not look again. The member is mutable because this method
        // is const.
        MachineIdentity& found = m_machineIdentity.emplace();
        if (const platform::MachineFacts* machine = m_env.machine) {
            found.osName = identity::GetOSName(*machine);
            found.deviceId = identity::GetDeviceId(*machine);
            found.computerName = identity::GetComputerNameText(*machine);
            found.equipmentNumber = identity::GetEquipmentNumber(*machine);
        }
    }
    return *m_machineIdentity;
}

void TuClientApp::CloseApp() {
    // A connected gate is closed before the quit is requested, not left to the destructor.
    if (m_subsystems.gate->isConnected())
        m_subsystems.gate->close();
    requestQuit();
}

void TuClientApp::ShowNewAccount() {
    m_subsystems.accountDialogs->ShowNewAccount();
}

void TuClientApp::ShowChangePassWord() {
    m_subsystems.accountDialogs->ShowChangePassWord();
}

void TuClientApp::ShowGetBackPassWord() {
    m_subsystems.accountDialogs->ShowGetBackPassWord();
}

void TuClientApp::OpenURL(const QString& url) {
    // The qualifier is needed: inside the class the plain name finds this one-argument member,
    // which hides the free function.
    core::OpenURL(*m_env.platform, url);
}

void TuClientApp::ShowSetting() {
    // The factory is taken out of the member before it is called, so it runs once at most, and
    // whatever it captured is released afterwards. Without a factory or a dialog the click does
    // nothing.
    if (!m_settingDialog && m_makeSettingDialog)
        m_settingDialog = std::exchange(m_makeSettingDialog, nullptr)();
    if (!m_settingDialog)
        return;
    CenterOverMainForm(m_settingDialog);
    // The dialog is kept between openings, so the current values are loaded each time; edits the
    // player cancelled earlier do not come back.
    m_settingDialog->LoadConfig(settings().display);
    if (m_settingDialog->exec() != QDialog::Accepted)
        return;
    // Reached on acceptance alone; a cancelled dialog changes neither the settings nor the file.
    settings().display = m_settingDialog->options();
    SaveChangedSettings();
}

void TuClientApp::RepairClient() {
    m_subsystems.installer->RepairClient(m_state->launch);
}

void TuClientApp::DropDownResolution() {
    ui::TuResolutionCombobox* combo = m_controls.resolutionCombobox;
    if (!combo)
        return;
    // Works as a toggle: a click while the list is open closes it.
    if (combo->view() && combo->view()->isVisible())
        combo->hidePopup();
    else
        combo->showPopup();
}

void TuClientApp::ShowPhoneRegAccount() {
    m_subsystems.accountDialogs->ShowPhoneRegAccount();
}

void TuClientApp::SetLoginPasswd() {
    const ui::TLoginExchange* toggle = m_controls.loginExchange;
    // The toggle decides when there is one. Without it the session's present mode is passed back,
    // so the call just brings the service and the phone button into line with it.
    const bool byPassword = toggle ? toggle->Check() : m_state->session.login_by_password;
    m_subsystems.account->SetLoginPasswd(m_state->session, byPassword);
    // The code button belongs to phone login only.
    if (ui::TuPhoneBtn* phone = m_controls.phoneBtn)
        phone->setVisible(!byPassword);
}

void TuClientApp::LoginQueryQQandWXUrl(ScanLoginKind kind) {
    // A failed request starts no poll and leaves one that is already running as it is.
    if (m_subsystems.account->LoginQueryQQandWXUrl(m_state->session, kind))
        StartScanLoginPoll();
}

void TuClientApp::Start360() {
    m_subsystems.installer->Start360(m_state->launch);
}

// ---- skin binding and control events

void TuClientApp::bindWebBrowser(ui::TuWebBrowser* browser) {
    m_controls.webBrowser = browser;
    // The overload without an argument keeps the 2 s interval, and each loaded page begins the
    // wait again.
    if (browser)
        connect(browser, &ui::TuWebBrowser::pageLoaded, &m_releaseTimer, qOverload<>(&QTimer::start));
}

void TuClientApp::bindTreeView(ui::TuTreeView* tree) {
    m_controls.treeView = tree;
    m_subsystems.directory->setTreeView(tree);
    // The directory is handed null when the tree goes, as for the server box, because clearing
    // m_controls alone would not reach it.
    if (tree)
        connect(tree, &QObject::destroyed, this, [this] { m_subsystems.directory->setTreeView(nullptr); });
}

void TuClientApp::bindPhoneBtn(ui::TuPhoneBtn* button) {
    m_controls.phoneBtn = button;
    // A skin may list the button after the toggle: it follows the mode the toggle has already set.
    if (button && m_controls.loginExchange)
        button->setVisible(!m_state->session.login_by_password);
}

void TuClientApp::bindLoginExchange(ui::TLoginExchange* toggle) {
    m_controls.loginExchange = toggle;
    // Applied at once, so the session and a phone button bound earlier follow the toggle; a button
    // bound later catches up in bindPhoneBtn.
    SetLoginPasswd();
}

void TuClientApp::TreeChangeNode(ui::TuTreeView*) {
    // A change of selection carries no action of its own: the tree refuses it during the start-up check, and
    // connecting follows the mouse-down on a node.
}

void TuClientApp::TreeMouseDown(ui::TuTreeView*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
    m_subsystems.directory->TreeMouseDown(pos);
}

void TuClientApp::ServerComboboxChange(ui::TuServerCombobox*) {
    m_subsystems.directory->ServerComboboxChange();
}

void TuClientApp::PhoneLbMouseDown(ui::TuPhoneBtn*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint) {
    const QString phoneNumber = m_controls.editID ? m_controls.editID->text() : QString();
    // The account field doubles as the phone number here, and without that field the number is
    // empty. The countdown begins when the code request succeeds, so after a failure the button
    // can be pressed again at once.
    if (m_subsystems.account->PhoneCodeParam(m_state->session, kLoginCodeType, phoneNumber))
        StartPhoneCountdown();
}

}  // namespace oru::core
