// The launcher's controller.
#include "core/tu_client_app.h"

#include <QAbstractItemView>
#include <QCoreApplication>
#include <QDialog>
#include <QMessageBox>
#include <QSignalBlocker>
#include <QWidget>
#include <QWindow>
#include <limits>

#include "config/launcher_file.h"
#include "core/account_service.h"
#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/directory_service.h"
#include "core/directory_subsystem.h"
#include "core/game_launcher.h"
#include "core/open_url.h"
#include "core/self_updater.h"
#include "gatelink/gate_link.h"
#include "platform/platform.h"
#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_cur_progress_bar.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_server_combobox.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_web_browser.h"
#include "ui/dialogs/frm_setting.h"

namespace oru::core {

namespace {

constexpr int kStartupInterval = 10;
constexpr int kMiniInterval = 1000;
constexpr int kMiniDownInterval = 10;
constexpr int kQueryInterval = 3000;
constexpr uint32_t kPhoneCountdownMs = 60000;
constexpr uint32_t kScanLoginMs = 59999;
constexpr int kMaxDeferredTicks = 100;  // one second at the start-up timer's 10 ms

// The login buttons the controller enables; the scan-login buttons stay off because their switches are off.
constexpr const char* kLoginButtonClasses[] = {"oru::ui::TuStartBtton", "oru::ui::TuGetBackPassButton",
                                               "oru::ui::TuRegisterButton", "oru::ui::TuChangePassButton"};
constexpr bool kQQLoginSwitch = false;
constexpr bool kWeiXinLoginSwitch = false;

QColor messageColour(TMessageType type) {
    switch (type) {
        case TMessageType::mtError:
            return QColor(0xFF, 0x00, 0x00);
        case TMessageType::mtWaringin:
            return QColor(0xFF, 0xFF, 0x00);
        case TMessageType::mtNormal:
            break;
    }
    return QColor(0x00, 0xFF, 0x00);
}

// Components of the main window in component order whose class is exactly className.
QList<QWidget*> componentsOfClass(QWidget* root, const char* className) {
    QList<QWidget*> out;
    if (!root)
        return out;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (qstrcmp(widget->metaObject()->className(), className) == 0)
            out.append(widget);
    }
    return out;
}

// Progress bars hold int ranges; larger sizes are scaled down together so the proportion stays.
void fitRange(qint64* maximum, qint64* position) {
    while (*maximum > std::numeric_limits<int>::max()) {
        *maximum >>= 1;
        *position >>= 1;
    }
}

}  // namespace

TuClientApp::TuClientApp(Environment environment, QObject* parent)
    : QObject(parent),
      m_env(std::move(environment)),
      m_directory(std::make_unique<DirectorySubsystem>(m_settings, directoryHost(), m_env.site.env())),
      m_clientFolder(std::make_unique<NoClientFolder>()),
      m_installer(std::make_unique<NoClientInstaller>()),
      m_updater(std::make_unique<NoSelfUpdater>()),
      m_launcher(std::make_unique<NoGameLauncher>()),
      m_account(std::make_unique<NoAccountService>()) {
    Q_ASSERT(m_env.platform);
    auto gate = std::make_unique<gatelink::GateLink>(m_env.site.gate(), m_env.site.codec());
    gate->setPrint(printFunction());
    gate->setEnableLoginButtons([this](bool enabled) { EnableLoginButtons(enabled); });
    gate->setMessagePresenter(this);
    m_gate = std::move(gate);
    LoadSettings();
    LoadServerInfoCache();

    if (!config::LoadExeInfo(m_env.launcherPath, m_env.site.codec(), &m_record))
        requestQuit();
    // The stored id takes effect when the settings are read again during the start-up check.
    m_settings.selectedServerId = 0;

    m_atCheckVer = true;

    m_timer.setInterval(kStartupInterval);
    m_miniTimer.setInterval(kMiniInterval);
    m_miniDownTimer.setInterval(kMiniDownInterval);
    m_timerQuyery.setInterval(kQueryInterval);
    connect(&m_timer, &QTimer::timeout, this, &TuClientApp::OnStartupTimer);
    connect(&m_miniTimer, &QTimer::timeout, this, &TuClientApp::OnMiniTimer);
    connect(&m_timerQuyery, &QTimer::timeout, this, &TuClientApp::OnQueryTimer);
}

TuClientApp::~TuClientApp() {
    SaveSettings();
    m_timer.stop();
    m_miniTimer.stop();
    m_timerQuyery.stop();
}

DirectorySubsystem::Host TuClientApp::directoryHost() {
    DirectorySubsystem::Host host;
    host.print = printFunction();
    host.enableLoginButtons = [this](bool enabled) { EnableLoginButtons(enabled); };
    host.atCheckVer = [this] { return m_atCheckVer; };
    host.loadDirectoryUrls = [this] {
        config::TExecutableStructure record;
        if (!config::LoadExeInfo(m_env.launcherPath, m_env.site.codec(), &record))
            record = m_record;
        return directory::DirectoryUrls{record.ServerListURL, record.ServerListURL2, record.ServerListURL3};
    };
    host.reloadSettings = [this] { LoadSettings(); };
    host.saveServerInfoCache = [this] { SaveServerInfoCache(); };
    host.openNoticePage = [this] {
        if (auto* browser = static_cast<ui::TuWebBrowser*>(m_webBrowser.data())) {
            browser->makeSilent();
            browser->navigateToOpenUrl();
        }
    };
    host.serverCombobox = [this]() -> directory::IServerCombobox* {
        if (!m_mainForm)
            return nullptr;
        const QList<ui::TuServerCombobox*> combos = m_mainForm->findChildren<ui::TuServerCombobox*>();
        return combos.isEmpty() ? nullptr : combos.last();
    };
    host.gate = [this] { return m_gate.get(); };
    return host;
}

void TuClientApp::setDirectoryService(std::unique_ptr<IDirectoryService> service) {
    m_directory = std::move(service);
    m_directory->setTreeView(TreeView());
}

void TuClientApp::setClientFolder(std::unique_ptr<IClientFolder> service) {
    m_clientFolder = std::move(service);
}

void TuClientApp::setClientInstaller(std::unique_ptr<IClientInstaller> service) {
    m_installer = std::move(service);
}

void TuClientApp::setSelfUpdater(std::unique_ptr<ISelfUpdater> service) {
    m_updater = std::move(service);
}

void TuClientApp::setGameLauncher(std::unique_ptr<IGameLauncher> service) {
    m_launcher = std::move(service);
}

void TuClientApp::setAccountService(std::unique_ptr<IAccountService> service) {
    m_account = std::move(service);
}

void TuClientApp::setGateLink(std::unique_ptr<directory::IGateConnector> link) {
    m_gate = std::move(link);
}

void TuClientApp::setSettingDialog(ui::TFrmSetting* dialog) {
    m_settingDialog = dialog;
}

QString TuClientApp::Title() const {
    return config::ReadLauncherTitle(m_env.launcherPath, m_env.site.codec());
}

int TuClientApp::MaxClient() const {
    return m_directory->MaxClient();
}

void TuClientApp::requestQuit() {
    if (m_env.requestQuit) {
        m_env.requestQuit();
        return;
    }
    // Queued, so a request made before the event loop runs ends it at its first turn.
    QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
}

// ---- lifecycle and status

void TuClientApp::Open() {
    m_timer.start();
    if (ui::TuEdit* edit = EditID(); edit && !m_settings.savedAccount.isEmpty()) {
        edit->setHelpText(QString());
        edit->setText(m_settings.savedAccount);
        if (ui::TuEdit* password = EditPW())
            password->setText(QString());  // nothing is held in memory yet
    }
}

void TuClientApp::Print(TMessageType type, const QString& message) {
    if (!m_mainForm)
        return;
    const QColor colour = messageColour(type);
    for (ui::TuInfLable* label : m_mainForm->findChildren<ui::TuInfLable*>())
        label->showStatus(colour, message);
}

void TuClientApp::PrintEx(const void*, const QString& message) {
    Print(TMessageType::mtNormal, message);
}

PrintFunction TuClientApp::printFunction() {
    return [this](TMessageType type, const QString& message) { Print(type, message); };
}

void TuClientApp::EnableLoginButtons(bool enabled) {
    for (const char* name : kLoginButtonClasses)
        for (QWidget* button : componentsOfClass(m_mainForm, name))
            button->setEnabled(enabled);
    if (kQQLoginSwitch)
        for (QWidget* button : componentsOfClass(m_mainForm, "oru::ui::TuQQBtton"))
            button->setEnabled(enabled);
    if (kWeiXinLoginSwitch)
        for (QWidget* button : componentsOfClass(m_mainForm, "oru::ui::TuWeiXinBtton"))
            button->setEnabled(enabled);
}

void TuClientApp::showMessage(const QString& caption, const QString& text, Icon icon) {
    QMessageBox box(icon == Icon::Error ? QMessageBox::Critical : QMessageBox::NoIcon, caption, text, QMessageBox::Ok,
                    m_mainForm);
    box.exec();
}

// ---- progress

void TuClientApp::OnProgress(qint64 maximum, qint64 position) {
    if (ui::TuCurProgressBar* bar = CurProgressBar()) {
        fitRange(&maximum, &position);
        bar->setRange(0, static_cast<int>(std::max<qint64>(maximum, 0)));
        bar->setValue(static_cast<int>(std::clamp<qint64>(position, 0, maximum)));
    }
}

void TuClientApp::OnFileBegin() {
    if (ui::TuCurProgressBar* bar = CurProgressBar()) {
        bar->setRange(0, 100);
        bar->setValue(0);
    }
}

void TuClientApp::OnFileEnd() {
    if (ui::TuCurProgressBar* bar = CurProgressBar())
        bar->setValue(bar->maximum());
    if (ui::TuAllProgressBar* bar = AllProgressBar())
        bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

void TuClientApp::OnUpdateItemBegin(qint64 size) {
    if (ui::TuCurProgressBar* bar = CurProgressBar()) {
        qint64 position = 0;
        fitRange(&size, &position);
        bar->setMinimum(0);
        bar->setMaximum(static_cast<int>(std::max<qint64>(size, 0)));
    }
}

void TuClientApp::OnUpdateItemEnd() {
    if (ui::TuAllProgressBar* bar = AllProgressBar())
        bar->setValue(std::min(bar->value() + 1, bar->maximum()));
}

// ---- timers

void TuClientApp::OnStartupTimer() {
    // The first frame comes before the start-up check, so nothing of it (a directory request above all) delays what
    // the player sees first: while the shown window waits for its first exposure, the check waits a tick longer
    // (a bounded number of ticks, in case the window system never exposes it).
    if (QWidget* top = m_mainForm ? m_mainForm->window() : nullptr;
        top && top->isVisible() && top->windowHandle() && !top->windowHandle()->isExposed() &&
        m_deferredTicks < kMaxDeferredTicks) {
        ++m_deferredTicks;
        return;
    }
    m_timer.stop();
    if (m_startupRan)
        return;
    m_startupRan = true;

    StartupServices services{m_clientFolder.get(), m_directory.get(), m_installer.get(), m_updater.get(),
                             m_launcher.get()};
    StartupHooks hooks;
    hooks.reloadSettings = [this] { LoadSettings(); };
    hooks.fillResolutionList = [this] { FillResolutionList(); };
    hooks.requestQuit = [this] { requestQuit(); };
    hooks.setMiniTimerEnabled = [this](bool on) {
        if (on)
            m_miniTimer.start();
        else
            m_miniTimer.stop();
    };
    m_startupOutcome = RunStartupCheck(services, hooks, m_record.sAppName, &m_atCheckVer);
}

void TuClientApp::StartPhoneCountdown() {
    ui::TuPhoneBtn* button = PhoneBtn();
    if (!button)
        return;
    button->setEnabled(false);
    button->setText(QStringLiteral("60"));
    m_phoneTickCount = m_env.platform->tickCount() + kPhoneCountdownMs;
    m_miniTimer.start();
}

void TuClientApp::OnMiniTimer() {
    const uint32_t now = m_env.platform->tickCount();
    ui::TuPhoneBtn* button = PhoneBtn();
    if (button)
        button->setText(QString::number((m_phoneTickCount - now) / 1000) + QStringLiteral("秒后"));
    // Compared as a signed distance so the 49-day wrap of the tick count does not end the countdown early.
    if (static_cast<int32_t>(now - m_phoneTickCount) > 0) {
        m_miniTimer.stop();
        if (button) {
            button->setEnabled(true);
            button->setText(button->toolTip());
        }
    }
}

void TuClientApp::StartScanLoginPoll() {
    m_queryTickCount = m_env.platform->tickCount();
    m_timerQuyery.start();
}

void TuClientApp::OnQueryTimer() {
    if (m_env.platform->tickCount() - m_queryTickCount > kScanLoginMs) {
        m_timerQuyery.stop();
        return;
    }
    // A poll that shows a message or a dialog must not be entered again by the next tick.
    if (m_polling)
        return;
    m_polling = true;
    m_account->LoginQueryQQandWXQuery();
    m_polling = false;
}

// ---- dialogs

void TuClientApp::CenterOverMainForm(QWidget* dialog) const {
    if (!dialog || !m_mainForm)
        return;
    const QRect main = m_mainForm->isWindow() ? m_mainForm->frameGeometry()
                                              : QRect(m_mainForm->mapToGlobal(QPoint(0, 0)), m_mainForm->size());
    const QRect own = dialog->frameGeometry();
    dialog->move(main.left() + (main.width() - own.width()) / 2, main.top() + (main.height() - own.height()) / 2);
}

// ---- splash timer

bool TuClientApp::processStillActive(const QString& handle) {
    bool ok = false;
    const qint64 id = handle.toLongLong(&ok);
    return ok && m_env.platform->isProcessRunning(id);
}

void TuClientApp::closeProcessHandle(const QString&) {
    // Process ids need no closing; the entry leaves the list and that is all.
}

bool TuClientApp::takeConnectPending() {
    return m_directory->takeConnectPending();
}

void TuClientApp::ConnectServer(directory::IServerTreeView::NodeId node) {
    m_directory->ConnectServer(node);
}

// ---- local settings

QString TuClientApp::SettingsFileName() const {
    return core::SettingsFileName(m_env.platform->tempPath(), Title());
}

QString TuClientApp::ServerInfoCacheFileName() const {
    return core::ServerInfoCacheFileName(m_env.platform->tempPath(), Title());
}

void TuClientApp::LoadSettings() {
    core::LoadSettings(SettingsFileName(), &m_settings);
}

void TuClientApp::SaveSettings() {
    core::SaveSettings(SettingsFileName(), m_settings);
}

void TuClientApp::LoadServerInfoCache() {
    core::LoadServerInfoCache(ServerInfoCacheFileName(), m_env.site.codec(), &m_settings);
}

void TuClientApp::SaveServerInfoCache() {
    core::SaveServerInfoCache(ServerInfoCacheFileName(), m_env.site.codec(), m_settings);
}

void TuClientApp::FillResolutionList() {
    const QStringList sizes = SkinResolutionList();
    for (QWidget* widget : componentsOfClass(m_mainForm, "oru::ui::TuResolutionCombobox")) {
        auto* combo = static_cast<ui::TuResolutionCombobox*>(widget);
        // Filling is not a choice of the player: the change handler must not run.
        const QSignalBlocker blocker(combo);
        combo->clear();
        combo->addItems(sizes);
        if (m_settings.resolutionIndex >= combo->count())
            m_settings.resolutionIndex = kDefaultResolutionIndex;
        combo->setCurrentIndex(m_settings.resolutionIndex < 0 ? -1 : m_settings.resolutionIndex);
        m_settings.resolutionText = combo->currentIndex() >= 0 ? combo->currentText() : QString();
        ParseResolution(&m_settings);
    }
}

void TuClientApp::ResolutionComboboxChange(ui::TuResolutionCombobox* combo) {
    if (!combo || combo->currentIndex() < 0)
        return;
    m_settings.resolutionIndex = combo->currentIndex();
    m_settings.resolutionText = combo->currentText();
    ParseResolution(&m_settings);
}

// ---- IuApplication

void TuClientApp::StartGame() {
    m_launcher->StartGame();
}

void TuClientApp::CloseApp() {
    if (m_gate->isConnected())
        m_gate->close();
    requestQuit();
}

void TuClientApp::ShowNewAccount() {
    m_account->ShowNewAccount();
}

void TuClientApp::ShowChangePassWord() {
    m_account->ShowChangePassWord();
}

void TuClientApp::ShowGetBackPassWord() {
    m_account->ShowGetBackPassWord();
}

void TuClientApp::OpenURL(const QString& url) {
    core::OpenURL(*m_env.platform, url);
}

void TuClientApp::ShowSetting() {
    if (!m_settingDialog)
        return;
    CenterOverMainForm(m_settingDialog);
    ui::GameDisplayOptions options;
    options.fullScreen = m_settings.fullScreen;
    options.waitVBlank = m_settings.waitVBlank;
    options.accel3D = m_settings.accel3D;
    options.classicInterface = m_settings.classicInterface;
    options.gameWidth = m_settings.gameWidth;
    options.gameHeight = m_settings.gameHeight;
    m_settingDialog->LoadConfig(options);
    if (m_settingDialog->exec() != QDialog::Accepted)
        return;
    options = m_settingDialog->options();
    m_settings.fullScreen = options.fullScreen;
    m_settings.waitVBlank = options.waitVBlank;
    m_settings.accel3D = options.accel3D;
    m_settings.classicInterface = options.classicInterface;
    m_settings.gameWidth = options.gameWidth;
    m_settings.gameHeight = options.gameHeight;
    SaveSettings();
}

void TuClientApp::RepairClient() {
    m_installer->RepairClient();
}

void TuClientApp::DropDownResolution() {
    ui::TuResolutionCombobox* combo = ResolutionCombobox();
    if (!combo)
        return;
    if (combo->view() && combo->view()->isVisible())
        combo->hidePopup();
    else
        combo->showPopup();
}

void TuClientApp::ShowPhoneRegAccount() {
    m_account->ShowPhoneRegAccount();
}

void TuClientApp::SetLoginPasswd() {
    m_account->SetLoginPasswd();
}

void TuClientApp::LoginQueryQQandWXUrl(int kind) {
    m_account->LoginQueryQQandWXUrl(kind);
}

void TuClientApp::Start360() {
    m_launcher->Start360();
}

// ---- skin binding

void TuClientApp::bindWebBrowser(ui::TuWebBrowser* browser) {
    m_webBrowser = browser;
}

void TuClientApp::bindCurProgressBar(ui::TuCurProgressBar* bar) {
    m_curProgressBar = bar;
}

void TuClientApp::bindAllProgressBar(ui::TuAllProgressBar* bar) {
    m_allProgressBar = bar;
}

void TuClientApp::bindInfLable(ui::TuInfLable* label) {
    m_infLable = label;
}

void TuClientApp::bindTreeView(ui::TuTreeView* tree) {
    m_treeView = tree;
    m_directory->setTreeView(tree);
}

void TuClientApp::bindResolutionCombobox(ui::TuResolutionCombobox* combo) {
    m_resolutionCombobox = combo;
}

void TuClientApp::bindEditID(ui::TuEdit* edit) {
    m_editID = edit;
}

void TuClientApp::bindEditPW(ui::TuEdit* edit) {
    m_editPW = edit;
}

void TuClientApp::bindPhoneBtn(ui::TuPhoneBtn* button) {
    m_phoneBtn = button;
}

void TuClientApp::bindLoginExchange(ui::TLoginExchange* toggle) {
    m_loginExchange = toggle;
    SetLoginPasswd();
}

void TuClientApp::TreeChangeNode(ui::TuTreeView*) {
    // A change of selection carries no action of its own: the tree refuses it during the start-up check, and
    // connecting follows the mouse-down on a node.
}

void TuClientApp::TreeMouseDown(ui::TuTreeView*, Qt::MouseButton, Qt::KeyboardModifiers, QPoint pos) {
    m_directory->TreeMouseDown(pos);
}

void TuClientApp::ServerComboboxChange(ui::TuServerCombobox*) {
    m_directory->ServerComboboxChange();
}

void TuClientApp::PhoneLbMouseDown(ui::TuPhoneBtn*, Qt::MouseButton button, Qt::KeyboardModifiers shift, QPoint pos) {
    m_account->PhoneLbMouseDown(button, shift, pos);
}

ui::TuCurProgressBar* TuClientApp::CurProgressBar() const {
    return static_cast<ui::TuCurProgressBar*>(m_curProgressBar.data());
}

ui::TuAllProgressBar* TuClientApp::AllProgressBar() const {
    return static_cast<ui::TuAllProgressBar*>(m_allProgressBar.data());
}

ui::TuInfLable* TuClientApp::InfLable() const {
    return static_cast<ui::TuInfLable*>(m_infLable.data());
}

ui::TuTreeView* TuClientApp::TreeView() const {
    return static_cast<ui::TuTreeView*>(m_treeView.data());
}

ui::TuEdit* TuClientApp::EditID() const {
    return static_cast<ui::TuEdit*>(m_editID.data());
}

ui::TuEdit* TuClientApp::EditPW() const {
    return static_cast<ui::TuEdit*>(m_editPW.data());
}

ui::TuPhoneBtn* TuClientApp::PhoneBtn() const {
    return static_cast<ui::TuPhoneBtn*>(m_phoneBtn.data());
}

ui::TuResolutionCombobox* TuClientApp::ResolutionCombobox() const {
    return static_cast<ui::TuResolutionCombobox*>(m_resolutionCombobox.data());
}

}  // namespace oru::core
