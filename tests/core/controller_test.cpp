// The controller against real skin controls: status line, progress, login buttons, countdown, scan-login poll,
// start-up check, settings file and dialogs.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>

#include "account/i_account_service.h"
#include "config/site_settings.h"
#include "controller_fixture.h"
#include "core/local_settings.h"
#include "core/long_job.h"
#include "core/self_updater.h"
#include "core/tu_client_app.h"
#include "no_directory_service.h"
#include "platform/fake/fake_platform.h"
#include "support/launcher_subsystems.h"
#include "support/test_files.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_cur_progress_bar.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_get_back_pass_button.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/controls/tu_qq_btton.h"
#include "ui/controls/tu_register_button.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_start_btton.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_wei_xin_btton.h"
#include "ui/dialogs/frm_setting.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"
#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

using oru::TMessageType;
using oru::core::TuClientApp;

namespace {

using oru::testing::readAll;
using oru::testing::writeAll;

// Answers each scan-login query with Pending, so a poll never succeeds and only the clock can end
// it. The counters show how many calls got through.
class RecordingAccount : public oru::account::NoAccountService {
public:
    int queries = 0;
    int loginModeChanges = 0;
    ScanPoll LoginQueryQQandWXQuery(oru::account::AccountSession&) override {
        ++queries;
        return ScanPoll::Pending;
    }
    void SetLoginPasswd(oru::account::AccountSession&, bool) override { ++loginModeChanges; }
};

// A gate link that reports itself connected and counts the closes instead of touching a socket.
class RecordingGate : public oru::gatelink::GateLink {
public:
    // The base class wants gate settings and a codec to be built. The default ones do, because the
    // two overrides below answer for the connection.
    RecordingGate()
        : GateLink(oru::config::SiteSettings::defaults().gate(), oru::config::SiteSettings::defaults().codec()) {}
    // Public and plain, so that a test can drop the connection between two calls.
    bool connected = true;
    int closes = 0;
    bool isConnected() const override { return connected; }
    // Leaves `connected` as it is, so a test that wants the gate seen as closed has to clear the
    // flag itself.
    void close() override { ++closes; }
};

// A job that only reports, for the progress display.
class ReportingJob : public oru::core::LongJob {
public:
    void cancel() override {}
};

// Each TEST_F below gets a fresh fixture: its own temporary directory and packed launcher, its own
// fake clock and a quit count of zero.
class ControllerTest : public oru::testing::ControllerFixture {};

// Building the controller reads the record and sets the timers' intervals, but does not start the
// start-up timer. That takes Open().
TEST_F(ControllerTest, CreationReadsTheRecordAndStartsChecking) {
    auto app = makeController();
    EXPECT_EQ(app->Title(), QStringLiteral("测试服"));
    EXPECT_EQ(app->record().sAppName, QStringLiteral("Oru"));
    // True means that the start-up check is still to be done; a finished check turns it false.
    EXPECT_TRUE(app->CheckVer());
    EXPECT_FALSE(app->startupTimer().isActive());
    EXPECT_EQ(app->startupTimer().interval(), 10);
    EXPECT_EQ(app->miniTimer().interval(), 1000);
    EXPECT_EQ(app->queryTimer().interval(), 3000);
    EXPECT_EQ(quitRequests, 0);

    // image.bin is the raw input that pack() wrote during SetUp, without a record. The constructor
    // still returns an object and asks to quit through the environment's callback, which here only
    // counts.
    auto broken = makeControllerFor(dir.filePath(QStringLiteral("image.bin")));
    EXPECT_EQ(quitRequests, 1) << "an unreadable record ends the application";
}

TEST_F(ControllerTest, PrintShowsEveryStatusLabelInTheColourOfItsType) {
    auto app = makeController();
    QWidget main;
    // Widgets made with a parent are deleted by it, so the children of `main` need no delete of
    // their own.
    auto* top = new oru::ui::TuInfLable(&main);
    auto* panel = new QWidget(&main);
    // Sits one level deeper than `top`, so a search among the direct children of the main window
    // alone would miss it.
    auto* nested = new oru::ui::TuInfLable(panel);

    // Without a main window there is nowhere to look for labels, and the call has to pass without
    // effect.
    app->Print(TMessageType::mtError, QStringLiteral("before the main window"));
    EXPECT_TRUE(top->text().isEmpty());

    app->setMainWindow(&main);
    const struct {
        TMessageType type;
        QColor colour;
    } cases[] = {{TMessageType::mtNormal, QColor(0x00, 0xFF, 0x00)},
                 {TMessageType::mtError, QColor(0xFF, 0x00, 0x00)},
                 {TMessageType::mtWaringin, QColor(0xFF, 0xFF, 0x00)}};
    for (const auto& c : cases) {
        // The type's number makes each round's text different, so text left over from the round
        // before cannot pass.
        const QString text = QStringLiteral("正在检查更新 %1").arg(int(c.type));
        app->Print(c.type, text);
        for (oru::ui::TuInfLable* label : {top, nested}) {
            EXPECT_EQ(label->text(), text);
            EXPECT_EQ(label->fontColor(), c.colour);
        }
    }
    // The loop left both labels yellow after its last case, so green here shows that PrintEx sets
    // the normal colour and not just the text.
    app->PrintEx(nullptr, QStringLiteral("下载完成"));
    EXPECT_EQ(nested->text(), QStringLiteral("下载完成"));
    EXPECT_EQ(nested->fontColor(), QColor(0x00, 0xFF, 0x00));
}

TEST_F(ControllerTest, ProgressHandlersSkipAbsentBars) {
    auto app = makeController();
    // The view is fetched once and used before and after binding, so its handlers have to look for
    // the bars at each call.
    oru::core::ProgressView& view = app->progressView();
    // No bars bound: every handler runs without effect.
    view.OnUpdateItemBegin(5000);
    view.OnProgress(5000, 100);
    view.OnFileBegin();
    view.OnFileEnd();
    view.OnUpdateItemEnd();

    QWidget main;
    auto* current = new oru::ui::TuCurProgressBar(&main);
    auto* overall = new oru::ui::TuAllProgressBar(&main);
    // Three steps are enough for this test: OnFileEnd without the current bar gives 1, OnFileEnd
    // with it gives 2, and OnUpdateItemEnd gives 3.
    overall->setRange(0, 3);
    overall->setValue(0);
    app->bindAllProgressBar(overall);
    view.OnFileEnd();  // only the overall bar is there
    EXPECT_EQ(overall->value(), 1);

    app->bindCurProgressBar(current);
    view.OnUpdateItemBegin(5000);
    EXPECT_EQ(current->maximum(), 5000);
    // The total comes first, then the position. A total that differs from the one given to
    // OnUpdateItemBegin replaces the maximum, here 5000 by 8000.
    view.OnProgress(8000, 2000);
    EXPECT_EQ(current->maximum(), 8000);
    EXPECT_EQ(current->value(), 2000);
    // A new file starts over on a scale of 0 to 100, whatever range the bar had before.
    view.OnFileBegin();
    EXPECT_EQ(current->maximum(), 100);
    EXPECT_EQ(current->value(), 0);
    // Fills the current bar and moves the overall bar on by one step.
    view.OnFileEnd();
    EXPECT_EQ(current->value(), 100);
    EXPECT_EQ(overall->value(), 2);
    view.OnUpdateItemEnd();
    EXPECT_EQ(overall->value(), 3);
    view.OnProgress(6'000'000'000LL, 3'000'000'000LL);  // beyond the bar's int range: the proportion stays
    // The scale itself is left open; only the half matters. Cut to 32 bits, the two numbers would
    // become 1705032704 and -1294967296, and the proportion would be lost.
    EXPECT_EQ(current->value() * 2, current->maximum());
}

TEST_F(ControllerTest, LoginButtonsAreEnabledByExactClassAndScanLoginStaysOff) {
    auto app = makeController();
    QWidget main;
    auto* start = new oru::ui::TuStartBtton(&main);
    auto* reg = new oru::ui::TuRegisterButton(&main);
    auto* getBack = new oru::ui::TuGetBackPassButton(&main);
    auto* qq = new oru::ui::TuQQBtton(&main);
    auto* weiXin = new oru::ui::TuWeiXinBtton(&main);
    // All five start disabled, so a button found enabled later can only have been enabled by
    // EnableLoginButtons.
    for (QWidget* button : std::initializer_list<QWidget*>{start, reg, getBack, qq, weiXin})
        button->setEnabled(false);
    app->setMainWindow(&main);
    app->EnableLoginButtons(true);
    EXPECT_TRUE(start->isEnabled());
    EXPECT_TRUE(reg->isEnabled());
    EXPECT_TRUE(getBack->isEnabled());
    // The fixture's default site settings leave both scan logins off, so these two stay disabled
    // while the other three are enabled by the same call.
    EXPECT_FALSE(qq->isEnabled());
    EXPECT_FALSE(weiXin->isEnabled());
    app->EnableLoginButtons(false);
    EXPECT_FALSE(start->isEnabled());
}

TEST_F(ControllerTest, ScanLoginButtonsFollowTheLoginButtonsWhileTheirSwitchIsOn) {
    // Each switch alone, then both together, so that a mix-up of the two shows in the first two
    // rows.
    const struct {
        const char* qqLogin;
        const char* weChatLogin;
    } cases[] = {{"1", "0"}, {"0", "1"}, {"1", "1"}};
    for (const auto& c : cases) {
        // Names the failing row in the test output by its two switches, for example "10" for QQ on
        // and WeChat off.
        SCOPED_TRACE(std::string(c.qqLogin) + c.weChatLogin);
        // The switches have to be set before makeController, which hands the site settings to the
        // new controller. That is why each row builds its own.
        siteSettings.accountQQLogin = QString::fromLatin1(c.qqLogin);
        siteSettings.accountWeChatLogin = QString::fromLatin1(c.weChatLogin);
        auto app = makeController();
        QWidget main;
        auto* qq = new oru::ui::TuQQBtton(&main);
        auto* weiXin = new oru::ui::TuWeiXinBtton(&main);
        qq->setEnabled(false);
        weiXin->setEnabled(false);
        app->setMainWindow(&main);
        app->EnableLoginButtons(true);
        // The expectation comes from the switch itself: for "1", "0" the QQ button must be enabled
        // and the WeChat button must not.
        EXPECT_EQ(qq->isEnabled(), siteSettings.accountQQLogin == QLatin1String("1"));
        EXPECT_EQ(weiXin->isEnabled(), siteSettings.accountWeChatLogin == QLatin1String("1"));
        // Disabling does not depend on the switches: both buttons end up off in each row.
        app->EnableLoginButtons(false);
        EXPECT_FALSE(qq->isEnabled());
        EXPECT_FALSE(weiXin->isEnabled());
    }
}

// The test moves the fake tick count and calls the timer's handler itself. It never runs the event
// loop, so the real one-second timer cannot fire in between.
TEST_F(ControllerTest, PhoneCountdownWithAnInjectedClock) {
    auto app = makeController();
    QWidget main;
    auto* phone = new oru::ui::TuPhoneBtn(&main);
    phone->setText(QStringLiteral("获取验证码"));
    phone->setToolTip(phone->text());  // the main window keeps the skin caption in the hint
    app->bindPhoneBtn(phone);

    platform.tick = 0xFFFF0000u;  // close to the wrap of the 32-bit tick count
    app->StartPhoneCountdown();
    EXPECT_FALSE(phone->isEnabled());
    // The start shows the bare number; the suffix appears from the first tick on.
    EXPECT_EQ(phone->text(), QStringLiteral("60"));
    EXPECT_TRUE(app->miniTimer().isActive());

    platform.tick += 1000;
    app->OnMiniTimer();
    // 1000 ms have passed, so 59000 ms remain, which is 59 whole seconds.
    EXPECT_EQ(phone->text(), QStringLiteral("59秒后"));
    platform.tick += 58500;
    app->OnMiniTimer();
    // 59500 ms have passed and 500 ms remain, which rounds down to 0. Rounding the elapsed time
    // down first would give 60 - 59 = 1 instead.
    EXPECT_EQ(phone->text(), QStringLiteral("0秒后"));
    EXPECT_FALSE(phone->isEnabled());
    platform.tick += 500;  // exactly 60 s: not passed yet
    app->OnMiniTimer();
    EXPECT_TRUE(app->miniTimer().isActive());
    // Now 61000 ms have passed. The limit is only over when more than 60000 ms are gone, so this
    // tick ends the countdown, enables the button and brings the caption back.
    platform.tick += 1000;
    app->OnMiniTimer();
    EXPECT_FALSE(app->miniTimer().isActive());
    EXPECT_TRUE(phone->isEnabled());
    EXPECT_EQ(phone->text(), QStringLiteral("获取验证码"));
}

TEST_F(ControllerTest, ScanLoginPollEndsAfterOneMinute) {
    RecordingAccount* recorder = nullptr;
    auto app = makeController([&](oru::core::Subsystems& s) {
        auto account = std::make_unique<RecordingAccount>();
        // The pointer is taken before the move. The object then belongs to the controller, so
        // `recorder` may be used only while `app` lives.
        recorder = account.get();
        s.account = std::move(account);
    });
    // A start other than zero shows that elapsed time is measured. Comparing the tick count itself
    // with 60000 would end the poll at 57 s, when the count is already 62000.
    platform.tick = 5000;
    app->StartScanLoginPoll();
    EXPECT_TRUE(app->queryTimer().isActive());
    // Steps of 3000 ms match the query timer's interval and give 20 ticks, the last at exactly 60
    // s.
    for (uint32_t elapsed = 3000; elapsed <= 60000; elapsed += 3000) {
        platform.tick = 5000 + elapsed;
        app->OnQueryTimer();
    }
    // The limit is tested before the query, so the twentieth tick asks nothing. Unlike the phone
    // countdown, exactly 60 s already counts as over here.
    EXPECT_EQ(recorder->queries, 19);  // 3 s … 57 s, and the tick at 60 s ends it
    EXPECT_FALSE(app->queryTimer().isActive());
}

// The controller connects every subsystem's signals once: status texts, login buttons, settings and bars follow them.
TEST_F(ControllerTest, SubsystemSignalsReachStatusButtonsSettingsAndBars) {
    oru::core::testing::NoDirectoryService* directory = nullptr;
    oru::core::NoClientInstaller* installer = nullptr;
    // The fakes go in before the controller is constructed, because that is when it has to connect
    // to their signals. The raw pointers stay usable while `app` owns the objects.
    auto app = makeController([&](oru::core::Subsystems& s) {
        auto fakeDirectory = std::make_unique<oru::core::testing::NoDirectoryService>();
        directory = fakeDirectory.get();
        s.directory = std::move(fakeDirectory);
        auto fakeInstaller = std::make_unique<oru::core::NoClientInstaller>();
        installer = fakeInstaller.get();
        s.installer = std::move(fakeInstaller);
    });
    QWidget main;
    auto* label = new oru::ui::TuInfLable(&main);
    auto* start = new oru::ui::TuStartBtton(&main);
    start->setEnabled(false);
    auto* current = new oru::ui::TuCurProgressBar(&main);
    app->setMainWindow(&main);
    app->bindCurProgressBar(current);

    // The label is checked right after the emit with no event loop in between, so the connected
    // handler has to run during the emit. A queued connection would fail here.
    emit directory->status(TMessageType::mtError, QStringLiteral("获取登陆器列表失败..."));
    EXPECT_EQ(label->text(), QStringLiteral("获取登陆器列表失败..."));
    EXPECT_EQ(label->fontColor(), QColor(0xFF, 0x00, 0x00));
    emit directory->loginButtonsEnabled(true);
    EXPECT_TRUE(start->isEnabled());
    emit installer->progress(200, 50);
    EXPECT_EQ(current->maximum(), 200);
    EXPECT_EQ(current->value(), 50);
    emit installer->status(TMessageType::mtNormal, QStringLiteral("安装完成"));
    EXPECT_EQ(label->text(), QStringLiteral("安装完成"));

    // Written after the controller was created, so these values can only arrive through the reload
    // signal below.
    writeAll(iniPath(), "[Client]\r\nAccount=li\r\nSID=7\r\nResolution=3\r\n");
    emit directory->settingsReloadRequested();
    EXPECT_EQ(app->settings().savedAccount, QStringLiteral("li"));
    EXPECT_EQ(app->settings().selectedServerId, 7);
    // The signal carries no data: the controller takes the text from its settings, so the field
    // must be filled before the emit.
    app->settings().cachedServerInfo = QStringLiteral("{\"serverData\": []}");
    emit directory->serverInfoCached();
    oru::core::LocalSettings cached;
    // Reads the cache file back with the default codec, which must match the one the controller
    // wrote with. The fixture gives the controller the default site settings too.
    oru::core::LoadServerInfoCache(app->settingsStore().ServerInfoCacheFileName(),
                                   oru::config::SiteSettings::defaults().codec(), &cached);
    EXPECT_EQ(cached.cachedServerInfo, QStringLiteral("{\"serverData\": []}"));
}

// The installer's display: the bound status label alone (text with its colour kept, colour alone), the overall bar,
// both bars filled, the server tree; and the buttons that open it.
TEST_F(ControllerTest, InstallerSignalsDriveTheBoundLabelTheBarsAndTheTree) {
    // Notes the names of the calls in sequence, so one comparison at the end covers which were
    // made, how often and in what order.
    class RecordingInstaller : public oru::core::NoClientInstaller {
    public:
        void RepairClient(const oru::core::LaunchContext&) override { calls << QStringLiteral("RepairClient"); }
        void Start360(const oru::core::LaunchContext&) override { calls << QStringLiteral("Start360"); }
        QStringList calls;
    };
    RecordingInstaller* installer = nullptr;
    auto app = makeController([&](oru::core::Subsystems& s) {
        auto fake = std::make_unique<RecordingInstaller>();
        installer = fake.get();
        s.installer = std::move(fake);
    });
    QWidget main;
    auto* bound = new oru::ui::TuInfLable(&main);
    auto* other = new oru::ui::TuInfLable(&main);
    auto* current = new oru::ui::TuCurProgressBar(&main);
    auto* overall = new oru::ui::TuAllProgressBar(&main);
    auto* tree = new oru::ui::TuTreeView(&main);
    app->setMainWindow(&main);
    app->bindInfLable(bound);
    app->bindCurProgressBar(current);
    app->bindAllProgressBar(overall);
    app->bindTreeView(tree);

    // Print reaches both labels. It gives the bound one a red colour to keep and the other an old
    // text that must survive the installer's signals.
    app->Print(TMessageType::mtError, QStringLiteral("旧"));
    emit installer->labelText(QStringLiteral("正在取得更新信息..."));
    EXPECT_EQ(bound->text(), QStringLiteral("正在取得更新信息..."));
    EXPECT_EQ(bound->fontColor(), QColor(0xFF, 0x00, 0x00)) << "the text alone keeps the colour";
    EXPECT_EQ(other->text(), QStringLiteral("旧")) << "only the bound label shows the installer";
    emit installer->labelColour(TMessageType::mtWaringin);
    EXPECT_EQ(bound->fontColor(), QColor(0xFF, 0xFF, 0x00));
    EXPECT_EQ(bound->text(), QStringLiteral("正在取得更新信息..."));

    emit installer->overallProgress(2, 1);
    EXPECT_EQ(overall->maximum(), 2);
    EXPECT_EQ(overall->value(), 1);
    // Qt draws a progress bar with a range of 0 to 0 as a busy indicator, and such a bar cannot be
    // shown as full. Hence the range of 0 to 1 expected below.
    emit installer->progress(0, 0);
    // Takes each bar to its own maximum: the current one to 1, the overall one from 1 to 2.
    emit installer->progressFilled();
    EXPECT_EQ(current->maximum(), 1) << "an empty range becomes 0..1";
    EXPECT_EQ(current->value(), 1);
    EXPECT_EQ(overall->value(), 2);

    emit installer->serverTreeEnabled(false);
    EXPECT_FALSE(tree->isEnabled());
    emit installer->serverTreeEnabled(true);
    EXPECT_TRUE(tree->isEnabled());

    app->RepairClient();
    app->Start360();
    EXPECT_EQ(installer->calls, (QStringList{"RepairClient", "Start360"}));
}

TEST_F(ControllerTest, CloseAppClosesAConnectedGateAndEnds) {
    auto gate = std::make_unique<RecordingGate>();
    // Taken before the gate is moved into the controller, and usable only as long as that
    // controller lives.
    RecordingGate* recorder = gate.get();
    auto app = makeController({}, std::move(gate));
    // Quitting goes through the callback, which only counts here, so the test carries on and can
    // close a second time.
    app->CloseApp();
    EXPECT_EQ(recorder->closes, 1);
    EXPECT_EQ(quitRequests, 1);
    // With the gate down, close() must not be called again, while the request to quit is still
    // made.
    recorder->connected = false;
    app->CloseApp();
    EXPECT_EQ(recorder->closes, 1);
    EXPECT_EQ(quitRequests, 2);
}

TEST_F(ControllerTest, DialogsAreCentredOverTheMainWindow) {
    auto app = makeController();
    // Both windows are frameless, so that a title bar or border does not shift the positions
    // compared below.
    QWidget main(nullptr, Qt::FramelessWindowHint);
    main.setGeometry(100, 100, 867, 461);
    app->setMainWindow(&main);
    QWidget dialog(nullptr, Qt::FramelessWindowHint);
    dialog.resize(258, 169);
    app->CenterOverMainForm(&dialog);
    // Half of the difference in size, rounded down: (867 - 258) / 2 = 304 and (461 - 169) / 2 =
    // 146, added to the main window's corner at 100, 100.
    EXPECT_EQ(dialog.pos(), QPoint(100 + 304, 100 + 146));
}

TEST_F(ControllerTest, StartupCheckReloadsSettingsFillsTheListAndSavesOnDestruction) {
    // Holds a comment line and a resolution index beyond the list's ten entries, to see what
    // loading corrects and what saving keeps.
    writeAll(iniPath(), "; player\r\n[Client]\r\nAccount=zhang\r\nSID=42\r\nResolution=12\r\nFullScreen=0\r\n");
    auto app = makeController();
    EXPECT_EQ(app->settings().selectedServerId, 0) << "the stored id takes effect when the settings are read again";

    QWidget main;
    auto* list = new oru::ui::TuResolutionCombobox(&main);
    auto* other = new oru::ui::TuResolutionCombobox(&main);
    app->setMainWindow(&main);
    // Only `other` is bound; `list` is merely a child of the main window. Both must be filled.
    app->bindResolutionCombobox(other);
    app->Open();
    EXPECT_TRUE(app->startupTimer().isActive());
    // Called directly instead of waiting for the timer. The main window is never shown in this
    // test, so the check has no first frame to wait for.
    app->OnStartupTimer();
    EXPECT_FALSE(app->startupTimer().isActive());
    // A failed directory step still finishes the check: the settings are read again, the lists are
    // filled and CheckVer turns false.
    EXPECT_EQ(app->startupOutcome(), oru::core::StartupOutcome::DirectoryFailed);
    EXPECT_FALSE(app->CheckVer());
    EXPECT_EQ(app->settings().selectedServerId, 42);
    EXPECT_EQ(app->settings().resolutionIndex, 8) << "an index of 10 or more selects 1024x768";
    for (auto* combo : {list, other}) {
        EXPECT_EQ(combo->count(), 10);
        EXPECT_EQ(combo->currentText(), QStringLiteral("1024x768"));
    }
    EXPECT_EQ(app->settings().resolutionWidth, 1024);

    // Index 4 stands for 1366x768. The handler is called by hand and must carry the index and both
    // sizes into the settings.
    other->setCurrentIndex(4);
    app->ResolutionComboboxChange(other);
    EXPECT_EQ(app->settings().resolutionIndex, 4);
    EXPECT_EQ(app->settings().resolutionHeight, 768);
    EXPECT_EQ(app->settings().resolutionWidth, 1366);

    // Destroying the controller saves the settings, so this has to come before the file is read.
    app.reset();
    const QByteArray saved = readAll(iniPath());
    // The comment line and the order of the keys survive the save; only the resolution changes,
    // from the stored 12 to the 4 picked above. Keys that the file lacked may follow, as the next
    // check shows.
    EXPECT_TRUE(
        saved.startsWith("; player\r\n[Client]\r\nAccount=zhang\r\nSID=42\r\nResolution=4\r\nFullScreen=0\r\n"));
    EXPECT_TRUE(saved.contains("WaitVBlank=1\r\n"));
}

// What the player changes is in the settings file at once, so a run that ends by a kill keeps it; the stored server
// id stays in the file until the start-up check has read it again.
TEST_F(ControllerTest, SettingsThePlayerChangesAreWrittenAtOnce) {
    writeAll(iniPath(), "[Client]\r\nAccount=zhang\r\nSID=42\r\nResolution=8\r\n");
    oru::core::testing::NoDirectoryService* directory = nullptr;
    auto app = makeController([&](oru::core::Subsystems& s) {
        auto fake = std::make_unique<oru::core::testing::NoDirectoryService>();
        directory = fake.get();
        s.directory = std::move(fake);
    });
    QWidget main;
    auto* editID = new oru::ui::TuEdit(&main);
    auto* editPW = new oru::ui::TuEdit(&main);
    auto* list = new oru::ui::TuResolutionCombobox(&main);
    app->setMainWindow(&main);
    app->bindEditID(editID);
    app->bindEditPW(editPW);
    app->bindResolutionCombobox(list);
    // Reads the file afresh instead of asking the controller, so only what has reached the disk
    // counts. The result lists account, server id and resolution index, such as "wang 42 8".
    const auto written = [&] {
        oru::core::LocalSettings file;
        oru::core::LoadSettings(iniPath(), &file);
        return QStringLiteral("%1 %2 %3").arg(file.savedAccount).arg(file.selectedServerId).arg(file.resolutionIndex);
    };

    // The cases run in order on one controller, and each builds on the file the one before has
    // left. They cannot be reordered or run alone.
    struct Case {
        const char* name;
        std::function<void()> change;
        const char* file;
    } cases[] = {
        {"account entered before the check",
         [&] {
             editID->setText(QStringLiteral("wang"));
             editPW->setText(QStringLiteral("secret"));
             // The id in memory is not yet the stored one before the start-up check, so writing it
             // out here would lose the 42. The file must get the new account and keep its id.
             app->StartGame();
         },
         "wang 42 8"},
        {"start-up check", [&] { app->OnStartupTimer(); }, "wang 42 8"},
        {"resolution picked",
         [&] {
             list->setCurrentIndex(4);
             app->ResolutionComboboxChange(list);
         },
         "wang 42 4"},
        {"server picked",
         [&] {
             // The signal has no argument, so the id is set first and then announced. After the
             // check the id in memory is the one that counts, and 7 replaces 42.
             app->settings().selectedServerId = 7;
             emit directory->selectedServerChanged();
         },
         "wang 7 4"},
    };
    for (const Case& c : cases) {
        c.change();
        EXPECT_EQ(written().toStdString(), c.file) << c.name;
    }
}

TEST_F(ControllerTest, SelfUpdateEndsWithoutReleasingSelection) {
    // Reports a finished replacement without touching a file, which is all the start-up check
    // needs to take that branch.
    class Replacing : public oru::core::NoSelfUpdater {
    public:
        oru::core::SelfUpdateResult UpdateMySelf(const oru::core::LaunchContext&) override {
            return {oru::core::SelfUpdateResult::Outcome::Replaced, QString()};
        }
    };
    // Lets the directory step succeed, so that the check gets as far as the self-update.
    class Succeeding : public oru::core::testing::NoDirectoryService {
    public:
        bool CheckServerInfo() override { return true; }
    };
    auto app = makeController([](oru::core::Subsystems& s) {
        s.directory = std::make_unique<Succeeding>();
        s.selfUpdater = std::make_unique<Replacing>();
    });
    app->Open();
    app->OnStartupTimer();
    EXPECT_EQ(app->startupOutcome(), oru::core::StartupOutcome::SelfUpdated);
    // Still true after the check has ended: the application is about to quit, so the server
    // selection must not be released.
    EXPECT_TRUE(app->CheckVer());
    EXPECT_EQ(quitRequests, 1);
    app->OnStartupTimer();  // a second tick never runs the sequence again
    EXPECT_EQ(quitRequests, 1);
}

TEST_F(ControllerTest, StartupCheckWaitsForTheFirstFrame) {
    auto app = makeController();
    QWidget main;
    app->setMainWindow(&main);
    app->Open();
    main.show();
    // An ASSERT, because with a window that is exposed at once there would be no waiting left to
    // test.
    ASSERT_FALSE(main.windowHandle()->isExposed()) << "the window system exposes the window later";
    app->OnStartupTimer();
    EXPECT_TRUE(app->startupTimer().isActive()) << "the check waits for the window's first frame";
    EXPECT_TRUE(app->CheckVer());

    // Limits the wait to five seconds, so a window that never appears fails the assertion below
    // instead of hanging the run.
    QDeadlineTimer deadline(5000);
    while (!main.windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    ASSERT_TRUE(main.windowHandle()->isExposed());
    // The loop above also serves the controller's own 10 ms timer, so the check may already have
    // run. This call then changes nothing, and the expectations hold either way.
    app->OnStartupTimer();
    EXPECT_FALSE(app->startupTimer().isActive());
    EXPECT_FALSE(app->CheckVer());
}

// The dialog is made when the player first opens it, once.
TEST_F(ControllerTest, SettingsDialogCancelWritesNothingAndOkSaves) {
    auto app = makeController();
    QWidget main;
    app->setMainWindow(&main);
    oru::ui::TFrmSetting dialog({{1024, 768, 32}, {1280, 720, 32}});
    int made = 0;
    // The dialog lives on the test's stack and stays owned by it, so whoever receives this pointer
    // must not delete it.
    app->setSettingDialogFactory([&] {
        ++made;
        return &dialog;
    });
    EXPECT_EQ(made, 0);

    // ShowSetting returns only once the dialog is closed. The clicks are therefore queued
    // beforehand and run inside the dialog's event loop.
    QTimer::singleShot(0, &dialog, [&] {
        // Unchecking the window box asks for full screen. BitBtn2 then cancels, so the change must
        // reach neither the settings nor the disk.
        dialog.chkWindow->setChecked(false);
        dialog.BitBtn2->click();
    });
    app->ShowSetting();
    // The fixture's directory starts without a settings file, so its absence shows that nothing
    // has been saved so far.
    EXPECT_FALSE(QFile::exists(iniPath()));
    EXPECT_FALSE(app->settings().display.fullScreen);

    QTimer::singleShot(0, &dialog, [&] {
        dialog.chkWindow->setChecked(false);
        // One of the modes handed to the dialog above, so the list has an entry to select.
        dialog.cbbScreenSize->setCurrentText(QStringLiteral("1280x720"));
        dialog.BitBtn1->click();
    });
    app->ShowSetting();
    // Two openings, one call of the factory: the second opening uses the same dialog again.
    EXPECT_EQ(made, 1);
    EXPECT_TRUE(app->settings().display.fullScreen);
    EXPECT_EQ(app->settings().display.gameWidth, 1280);
    EXPECT_TRUE(readAll(iniPath()).contains("FullScreen=1"));
}

TEST_F(ControllerTest, TwoTitlesKeepSeparateSettingsFiles) {
    {
        // The inner block ends the controller's life, and with it the settings are written.
        // Without the block the save would come after the files are read below.
        auto app = makeController();
        app->settings().savedAccount = QStringLiteral("first");
    }
    // The second launcher lies in the same directory, so only the name of the settings file keeps
    // the two apart.
    launcher = pack(QStringLiteral("另一服"));
    {
        auto app = makeController();
        app->settings().savedAccount = QStringLiteral("second");
    }
    // Both files are read after the second save, which shows that it left the first one alone.
    oru::core::LocalSettings first;
    oru::core::LocalSettings second;
    oru::core::LoadSettings(iniPath(), &first);
    oru::core::LoadSettings(dir.filePath(QStringLiteral("另一服.ini")), &second);
    EXPECT_EQ(first.savedAccount, QStringLiteral("first"));
    EXPECT_EQ(second.savedAccount, QStringLiteral("second"));
}

// The real main window binds a skin's tree to the controller: a click on another server is refused while the
// start-up check runs and accepted afterwards.
TEST_F(ControllerTest, TreeRefusesAChangeOfSelectionWhileChecking) {
    const QByteArray text =
        "object MainForm: TMainForm\n"
        "  object Status1: TuInfLable\n    Left = 10\n    Top = 400\n    Width = 300\n    Height = 20\n  end\n"
        "  object Tree: TuTreeView\n    Left = 10\n    Top = 10\n    Width = 300\n    Height = 300\n  end\n"
        "end\n";
    // The skin goes from text to components, then to a form stream and an encoded block, which is
    // the form the main window is given.
    const std::optional<oru::ui::SkinComponent> tree = oru::ui::parseSkinText(text);
    ASSERT_TRUE(tree.has_value());
    const QByteArray stream = oru::ui::writeFormStream(*tree);
    // Encoded with the default skin password; setup.codec below holds the same default settings,
    // so the window can decode the block.
    const std::optional<QByteArray> block =
        oru::ui::encodeSkinBlock(stream, oru::config::SiteSettings::defaults().skinPassword);
    ASSERT_TRUE(block.has_value());

    auto app = makeController();
    oru::ui::TSplashForm_Login_RarU2 splash(app.get());
    oru::ui::MainFormSetup setup;
    setup.skinBlock = *block;
    setup.codec = oru::config::SiteSettings::defaults();
    setup.target = app.get();
    setup.app = app.get();
    setup.display32 = true;
    auto* form = new oru::ui::TMainForm(setup, &splash);
    splash.show();
    // The test never calls setMainWindow or bindTreeView itself, so both pointers show that
    // building the window has done so.
    ASSERT_EQ(app->MainForm(), form);
    ASSERT_NE(app->TreeView(), nullptr);
    EXPECT_TRUE(app->startupTimer().isActive()) << "the main window opened the controller";

    oru::ui::TuTreeView* view = app->TreeView();
    const auto group = view->addGroupNode(QStringLiteral("一区"));
    const auto first = view->addServerNode(group, QStringLiteral("甲"), nullptr, true);
    const auto second = view->addServerNode(group, QStringLiteral("乙"), nullptr, true);
    // An item in a collapsed group has an empty rectangle, and the clicks below would miss it.
    view->expandAll();
    // Selecting from code works while the check is pending; only the player's click is refused.
    view->selectNode(first);
    ASSERT_EQ(view->selectedNode(), first);

    auto clickNode = [&](oru::directory::IServerTreeView::NodeId node) {
        // The tree holds one group with two servers in the order added above, so any node other
        // than `first` is taken as child 1.
        QTreeWidgetItem* item = view->topLevelItem(0)->child(node == first ? 0 : 1);
        const QPoint at = view->visualItemRect(item).center();
        QMouseEvent press(QEvent::MouseButtonPress, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                          Qt::LeftButton, Qt::NoModifier);
        // Item views receive the mouse on their viewport, and visualItemRect gives viewport
        // coordinates, so both events go there. sendEvent delivers at once, without an event loop.
        QCoreApplication::sendEvent(view->viewport(), &press);
        // A release names the button that changed but no longer lists it as held, hence NoButton
        // in the second place.
        QMouseEvent release(QEvent::MouseButtonRelease, at, view->viewport()->mapToGlobal(at), Qt::LeftButton,
                            Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(view->viewport(), &release);
    };
    // The test has not run the event loop yet, so the start-up timer has had no chance to fire
    // here and the check is still pending.
    clickNode(second);
    EXPECT_EQ(view->selectedNode(), first) << "refused while checking";

    QDeadlineTimer deadline(5000);
    // The check waits for the first frame of the window on screen, which is the splash form's, so
    // that is the handle to watch.
    while (!splash.windowHandle()->isExposed() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    app->OnStartupTimer();
    ASSERT_FALSE(app->CheckVer());
    // The same click as before; only the finished check makes the difference.
    clickNode(second);
    EXPECT_EQ(view->selectedNode(), second);

    app->Print(TMessageType::mtWaringin, QStringLiteral("连接服务器失败"));
    // This label was built from the skin's Status1 object, so the text shows that Print also finds
    // controls created from a skin.
    EXPECT_EQ(form->findChild<oru::ui::TuInfLable*>()->text(), QStringLiteral("连接服务器失败"));
}

}  // namespace
