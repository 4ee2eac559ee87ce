// The oru-launcher program: start-up in its fixed order, single instance per title, then the skinned windows and
// the event loop. Everything it needs comes from its own file; the one command-line option, --verbose, turns on the
// debug lines of every oru.* log category (QT_LOGGING_RULES works as well).
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QMessageBox>
#include <QScreen>

#include "account/account_service.h"
#include "config/launcher_file.h"
#include "config/site_settings.h"
#include "core/client_folder_steps.h"
#include "core/directory_subsystem.h"
#include "core/embedded_rar_library.h"
#include "core/first_aid_start.h"
#include "core/game_start.h"
#include "core/launcher_startup.h"
#include "core/local_settings.h"
#include "core/rar_library.h"
#include "core/self_update_step.h"
#include "core/t_down_manager.h"
#include "core/termination_signals.h"
#include "core/tu_client_app.h"
#include "core/update_pass_steps.h"
#include "core/window_account_dialogs.h"
#include "platform/linux/file_machine_registry.h"
#include "platform/linux/linux_machine_facts.h"
#include "platform/linux/linux_platform.h"
#include "platform/process_memory.h"
#include "platform/system_width.h"
#include "ui/controls/control_registry.h"
#include "ui/dialogs/frm_sel_path.h"
#include "ui/dialogs/frm_setting.h"
#include "ui/dialogs/t_frm_change_pwd.h"
#include "ui/dialogs/t_frm_new_account.h"
#include "ui/skin/skin_block.h"
#include "ui/windows/first_frame_picture.h"
#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"
#include "update/modify_exe_file_name.h"
#include "update/package_unzip.h"
#include "update/self_update_script.h"
#include "update/unpack_limits.h"

namespace {

oru::ui::FirstFrameInputs firstFrameInputs(const oru::platform::Files& files,
                                           const QString& title,
                                           const std::optional<QByteArray>& skinBlock) {
    oru::ui::FirstFrameInputs inputs;
    inputs.skinBlock = skinBlock.value_or(QByteArray());
    QFile settings(oru::core::SettingsFileName(files.tempPath(), title));
    if (settings.size() <= (1 << 20) && settings.open(QIODevice::ReadOnly))
        inputs.settingsFile = settings.readAll();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        inputs.screenSize = screen->size();
        inputs.screenDepth = screen->depth();
        inputs.devicePixelRatio = screen->devicePixelRatio();
    }
    return inputs;
}

// What the client installer works with: the mod list's resource addresses, the zip reader, the env file keys and
// the first-aid start.
oru::core::InstallerSetup installerSetup(const oru::core::IDirectoryService& directory,
                                         const oru::config::SiteSettings& site,
                                         oru::platform::Platform& platform) {
    oru::core::InstallerSetup setup;
    setup.resources = [&directory] {
        const oru::directory::TModinfo& modinfo = directory.ServerInfo().Modinfo();
        return oru::core::ResourceAddress{modinfo.WinUrl(), modinfo.Ver()};
    };
    setup.unzip = oru::update::UnzipPackage;
    setup.modifyExeFileName = oru::update::ModifyExeFileName;
    setup.envKeys = {site.env().envMarker.toLatin1(), site.env().envKey.toLatin1()};
    setup.findAndStart360 = [&platform, runner = site.platform().exeRunner](const QString& folder, bool is64) {
        return oru::core::FindAndStart360(platform, runner, folder, is64);
    };
    setup.is64 = oru::platform::IsWindows64();
    return setup;
}

// Every subsystem, built once; the state they work on goes to the controller with them.
oru::core::Subsystems buildSubsystems(oru::core::LauncherState& state,
                                      const oru::config::SiteSettings& site,
                                      oru::platform::Platform& platform) {
    using namespace oru::core;
    Subsystems s;
    s.gate = std::make_unique<oru::gatelink::GateLink>(site.gate(), site.codec());
    s.directory = std::make_unique<DirectorySubsystem>(state.launch, state.settings, state.server, *s.gate,
                                                       site.directory(), site.env(), site.codec());
    s.clientFolder = std::make_unique<ClientFolderSteps>(std::make_unique<oru::platform::FileMachineRegistry>());
    s.installer = std::make_unique<TDownManager>(installerSetup(*s.directory, site, platform));
    s.selfUpdater = std::make_unique<SelfUpdateStep>(*s.directory, platform, site.update());
    s.updatePasses = std::make_unique<UpdatePassSteps>(site.update());
    s.launcher = std::make_unique<GameStart>(platform, site.codec(), site.env(), site.platform());
    s.account = std::make_unique<oru::account::AccountService>(
        oru::account::AccountServiceSettings{site.accountBaseUrl, site.accountSignKey, {}});
    s.accountDialogs = std::make_unique<WindowAccountDialogs>();
    return s;
}

}  // namespace

int main(int argc, char** argv) {
    using namespace oru;

    platform::UseOneHeap();
    QApplication app(argc, argv);
    if (QCoreApplication::arguments().contains(QStringLiteral("--verbose")))
        QLoggingCategory::setFilterRules(QStringLiteral("oru.*.debug=true"));
    // SIGTERM and SIGINT end the event loop, so everything below is destroyed normally: the controller saves the
    // settings.
    core::TerminationSignals terminationSignals;
    const QString launcherPath = QCoreApplication::applicationFilePath();
    const QString launcherFolder = QFileInfo(launcherPath).absolutePath();
    const config::SiteSettings site = config::SiteSettings::load(launcherFolder);
    config::UseAnsiCodePage(site.platform());
    update::UseUnpackLimits(update::UnpackLimitsFrom(site.update()));

    // Module-level work: the skin's control classes, the RAR library.
    ui::ControlRegistry::standard();
    // Released on every way out of main.
    core::RarLibraryFile rarLibrary(std::make_unique<core::EmbeddedRarLibrary>());
    QString rarMessage;
    if (!rarLibrary.Prepare(&rarMessage)) {
        QMessageBox::critical(nullptr, QStringLiteral("提示"), rarMessage);
        return 1;
    }

    // An unreadable record ends the launcher without a word.
    bool recordRead = false;
    const QString title = config::ReadLauncherTitle(launcherPath, site.codec(), &recordRead);
    if (!recordRead)
        return 1;
    QGuiApplication::setApplicationDisplayName(title);

    platform::LinuxPlatform platform(site.platform());
    if (!core::EnsureSingleInstance(platform, title))
        return 0;
    update::RemoveInterruptedReplacement(launcherPath);

    const bool relocated = core::RelocateOffSystemDrive(platform, launcherPath);

    if (const std::optional<QString> message = core::CheckColourDepth(platform))
        QMessageBox::information(nullptr, title, *message);

    auto state = std::make_unique<core::LauncherState>();
    state->launch = core::LaunchContext::forLauncher(launcherPath);
    state->launch.rarLibraryFile = rarLibrary.FileName();
    state->session = account::AccountSession::initial(site.accountExtraParam);
    core::Subsystems subsystems = buildSubsystems(*state, site, platform);
    const platform::LinuxMachineFacts machine;
    core::TuClientApp controller({&platform, {}, site, &machine}, std::move(state), std::move(subsystems));
    if (relocated)
        controller.requestQuit();  // the loop ends at its first turn; the copy starts from the relaunch script
    // Whatever flow runs when the signal comes (a directory retry wait, a request) ends with it.
    QObject::connect(&terminationSignals, &core::TerminationSignals::terminationRequested, &controller,
                     &core::TuClientApp::cancelFlows);

    if (QDir::cleanPath(QDir::currentPath()) != QDir::cleanPath(launcherFolder))
        QDir::setCurrent(launcherFolder);

    // The splash window first: it is the application's main window, the one a second start raises.
    ui::TSplashForm_Login_RarU2 splash(&controller);
    platform.setActivationHandler([&splash] { splash.bringToFront(); });
    ui::MainFormSetup setup;
    setup.launcherPath = launcherPath;
    setup.codec = site.codec();
    setup.skinBlock = ui::readSkinBlockFromLauncher(launcherPath, setup.codec);

    // The first frame of an earlier start with the same skin, settings and screen shows the window at once; the
    // skin's own controls replace it as soon as they are built.
    ui::FirstFramePicture firstFrame(ui::FirstFramePicture::FileName(platform.tempPath(), title),
                                     ui::FirstFrameKey(firstFrameInputs(platform, title, setup.skinBlock)));
    if (!relocated) {
        splash.setDisplay32(ui::TMainForm::displayIs32Bit());
        splash.showFirstFrame(firstFrame.load());
    }
    if (firstFrame.wanted())
        splash.setFirstFrameSink([&firstFrame](const QImage& frame) { firstFrame.keep(frame); });
    setup.target = &controller;
    setup.app = &controller;
    new ui::TMainForm(setup, &splash);  // a child of the splash window, which owns it
    if (!splash.isVisible())
        splash.show();

    // The dialogs are made when first opened; the settings dialog and two of the account dialogs then come in front
    // with the launcher's windows.
    controller.setSettingDialogFactory([&platform, &splash] {
        auto* dialog = new ui::TFrmSetting(platform.displayModes(), &splash);  // owned by the splash window
        splash.addFrontWindow(dialog);
        return dialog;
    });
    if (auto* accountDialogs = dynamic_cast<core::WindowAccountDialogs*>(controller.subsystems().accountDialogs.get()))
        accountDialogs->setFrontWindowSink([&splash](QWidget* window) { splash.addFrontWindow(window); });
    ui::TFrmSelPath selPathDialog(controller.record().nGMChannel, &splash);

    if (relocated)
        splash.showMinimized();

    // A termination signal that came during the first frame's short wait ended only that wait.
    return terminationSignals.received() != 0 ? 0 : app.exec();
}
