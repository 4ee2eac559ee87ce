// The start button's sign-in against oru-devserver's account service, with the real sub-account dialog driven
// offscreen; the empty-field checks, the login toggle and the phone button; the saved account.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QKeyEvent>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "account/account_service.h"
#include "account_service.h"
#include "controller_fixture.h"
#include "core/window_account_dialogs.h"
#include "identity/device_id.h"
#include "identity/os_name.h"
#include "support/http_get.h"
#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_phone_btn.h"
#include "ui/dialogs/t_frm_change_pwd.h"
#include "ui/dialogs/t_frm_new_account.h"
#include "ui/dialogs/t_frm_phone_reg_account.h"
#include "ui/dialogs/t_frm_real_name.h"
#include "ui/dialogs/t_frm_small_account.h"
#include "ui/dialogs/tfrm_get_back_pwd.h"

namespace {

using oru::account::AccountSession;
using oru::ui::TFrmSmallAccount;

// Drives the launcher's controller as the main window would, and checks sign-in, scan polling,
// phone codes and the account dialogs. Where the real account service is used, its requests go to
// a server object in this process, whose log shows what was sent, and a recorder stands in for the
// game start. A modal dialog blocks the call that opens it, so a test queues its answer before
// making that call. Polling time comes from the fake tick count, set before each OnQueryTimer
// call. This constant is given to both the server and the service.
const QString kKey = QStringLiteral("ControllerSignInKey0123456789abcdefghijklmnopqrstuvwxyzABCDEFGHIJ");

// Runs `respond` on the next modal window as soon as it is shown (for at most 5 s).
void onNextModal(const std::function<void(QWidget*)>& respond) {
    // A modal window runs its own event loop inside the call under test, and timers still fire
    // there; that is how the answer gets in. With qApp as its parent the timer outlives this
    // helper, which returns at once.
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, [poll, respond, deadline] {
        QWidget* modal = QApplication::activeModalWidget();
        // After 5 s without a window the poll ends and `respond` is not called, so the test goes
        // on to fail on its own expectations.
        if (!modal && !deadline.hasExpired())
            return;
        // Stopped before `respond` runs, because that may spin the event loop again and a live
        // timer would then answer twice. The timer is deleted later and not here, since it is
        // still emitting and holds this very lambda.
        poll->stop();
        poll->deleteLater();
        if (modal)
            respond(modal);
    });
    poll->start(10);
}

// Records the message box's caption and text, then presses OK.
void answerMessageBox(QStringList* shown) {
    onNextModal([shown](QWidget* modal) {
        auto* box = qobject_cast<QMessageBox*>(modal);
        // A failed ASSERT leaves just this lambda; the test itself carries on.
        ASSERT_NE(box, nullptr);
        *shown << box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    });
}

// A dialog is centred before it is shown, when its window frame is not known yet; the frame then adds a few pixels.
constexpr int kFrameSlack = 6;

// Records the next message box (not any other modal window) and presses OK.
void answerNextMessageBox(QStringList* shown) {
    auto* poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, [poll, shown, deadline] {
        // The cast gives null for another kind of modal window too, so the poll keeps waiting
        // while a form is on top and then answers the box which that form opens.
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box && !deadline.hasExpired())
            return;
        poll->stop();
        poll->deleteLater();
        if (!box)
            return;
        *shown << box->windowTitle() + ": " + box->text();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start(10);
}

void pressEnter(QWidget* widget) {
    // The event is delivered directly and synchronously, so the widget needs no keyboard focus
    // offscreen, and the event can live on the stack.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
    QCoreApplication::sendEvent(widget, &press);
}

// The game start seam: what the session held when the game would have started.
class RecordingLauncher : public oru::core::NoGameLauncher {
public:
    QStringList startedWith;        // user_id / small_id at each start
    oru::core::StartResult answer;  // what each start returns
    oru::core::StartResult StartGame(oru::core::LauncherState& state,
                                     const oru::directory::TServerInfo&,
                                     int) override {
        // The text is built at the moment of the call, because the session may be signed out
        // before the test looks at it.
        startedWith << state.session.user_id + "/" + state.session.small_id;
        return answer;
    }
};

// Notes the calls without sending anything. LoginParam leaves the session untouched, so a login
// through this service does not sign the player in.
class RecordingAccount : public oru::account::NoAccountService {
public:
    QStringList calls;
    // What PhoneCodeParam returns; false plays a code that could not be sent.
    bool codeSent = true;
    void LoginParam(AccountSession&, const QString& account, const QString& password) override {
        calls << "login " + account + " " + password;
    }
    bool PhoneCodeParam(AccountSession&, int nType, const QString& phone) override {
        calls << QStringLiteral("code %1 %2").arg(nType).arg(phone);
        return codeSent;
    }
};

class SignInControllerTest : public oru::testing::ControllerFixture {
protected:
    void SetUp() override {
        ControllerFixture::SetUp();
        ASSERT_TRUE(site.isValid());
        // The server has to listen before a controller is made, since makeSigningController copies
        // its base address into the service's settings.
        ASSERT_TRUE(server.listen());
        QObject::connect(&server, &oru::devserver::AccountService::requestHandled,
                         [this](const QString& line) { log << line; });
        machine.description = QStringLiteral("Fake Linux 1");
    }

    // The controller with the real account service on oru-devserver, and the main window's account fields.
    void makeSigningController() {
        // The plain pointers are taken before the objects are moved into the subsystems. The
        // controller's side owns them from then on, so `dialogs` and `game` may be used just while
        // `app` lives.
        app = makeController([this](oru::core::Subsystems& s) {
            s.account = std::make_unique<oru::account::AccountService>(
                oru::account::AccountServiceSettings{server.baseUrl(), kKey, {5000, 1 << 20}});
            auto windowDialogs = std::make_unique<oru::core::WindowAccountDialogs>();
            dialogs = windowDialogs.get();
            s.accountDialogs = std::move(windowDialogs);
            auto launcherSeam = std::make_unique<RecordingLauncher>();
            game = launcherSeam.get();
            s.launcher = std::move(launcherSeam);
        });
        bindFields();
    }

    // The edits are children of `main`, which deletes them. Repeated calls add a new pair and bind
    // that one; the earlier pair stays until `main` goes.
    void bindFields() {
        editID = new oru::ui::TuEdit(&main);
        editPW = new oru::ui::TuEdit(&main);
        app->setMainWindow(&main);
        app->bindEditID(editID);
        app->bindEditPW(editPW);
    }

    int requestsTo(const QString& endpoint) const {
        // The quotes are part of the pattern, so counting `login` does not also count `sec_login`.
        return int(log.filter(QStringLiteral("\"endpoint\":\"%1\"").arg(endpoint)).size());
    }

    // The poll timer's ticks every 3 s on the fake tick count, from `from` (exclusive) up to `to`.
    void tickUntil(uint32_t from, uint32_t to) {
        // From 5000 to 35000 this gives ticks at 8000, 11000 and so on up to 35000, ten in all.
        // The tick is set before the call because the controller reads the time from the platform.
        for (uint32_t now = from + 3000; now <= to; now += 3000) {
            platform.tick = now;
            app->OnQueryTimer();
        }
    }

    QStringList endpoints() const {
        QStringList out;
        for (const QString& line : log) {
            // The text after the marker is cut at the next quote, so a line with endpoint `login`
            // and signature `ok` becomes `login ok`. A line without the marker yields an empty
            // part.
            const QString endpoint = line.section(QStringLiteral("\"endpoint\":\""), 1).section(u'"', 0, 0);
            const QString signature = line.section(QStringLiteral("\"signature\":\""), 1).section(u'"', 0, 0);
            out << endpoint + " " + signature;
        }
        return out;
    }

    QTemporaryDir site;
    oru::devserver::AccountService server{site.path(), kKey};
    QStringList log;
    QWidget main;
    oru::ui::TuEdit* editID = nullptr;
    oru::ui::TuEdit* editPW = nullptr;
    RecordingLauncher* game = nullptr;
    oru::core::WindowAccountDialogs* dialogs = nullptr;
    // Declared last and therefore destroyed first, while the window, the log and the server it
    // works with still exist.
    std::unique_ptr<oru::core::TuClientApp> app;
};

TEST_F(SignInControllerTest, StartButtonSignsInAndTheSubAccountPickedWithEnterStartsTheGame) {
    makeSigningController();
    editID->setText(QStringLiteral("alice"));
    editPW->setText(QStringLiteral("alice"));

    QString caption;
    QSize size;
    QStringList lines;
    bool addPageHidden = false;
    int itemHeight = 0;
    QString button;
    // Values are copied out while the dialog is open and compared after StartGame has returned,
    // when the dialog may no longer exist.
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmSmallAccount*>(modal);
        ASSERT_NE(dialog, nullptr);
        caption = dialog->windowTitle();
        size = dialog->size();
        for (int i = 0; i < dialog->listBox->count(); ++i)
            lines << dialog->listBox->item(i)->text();
        addPageHidden = !dialog->pageControl->isTabVisible(1);
        itemHeight = dialog->listBox->visualItemRect(dialog->listBox->item(0)).height();
        button = dialog->loginButton->text();
        EXPECT_EQ(app->state().session.small_id, QStringLiteral("20001")) << "the first line is chosen at once";
        // Moving to the second row changes the choice from 20001 to 20002; Enter in the list then
        // confirms it as the login button would.
        dialog->listBox->setCurrentRow(1);
        pressEnter(dialog->listBox);
    });
    app->StartGame();

    EXPECT_EQ(caption, QStringLiteral("可用账号选择"));
    EXPECT_EQ(size, QSize(180, 160));
    EXPECT_EQ(lines, QStringList({QStringLiteral("alice的小号1"), QStringLiteral("alice的小号2")}));
    EXPECT_TRUE(addPageHidden);
    EXPECT_EQ(itemHeight, 22);
    EXPECT_EQ(button, QStringLiteral("确认登录游戏"));
    EXPECT_EQ(endpoints(), QStringList({"login ok", "sec_login ok"}));
    // Logging in the sub-account puts its id into user_id as well, so both halves read 20002. By
    // the time StartGame returns user_id is empty again, but the sub-account's name and the
    // entered account are kept.
    EXPECT_EQ(game->startedWith, QStringList{QStringLiteral("20002/20002")}) << "the sub-account starts the game";
    const AccountSession& session = app->state().session;
    EXPECT_TRUE(session.user_id.isEmpty()) << "signed out once the dialog closed";
    EXPECT_EQ(session.small_user_name, QStringLiteral("alice_2"));
    EXPECT_EQ(session.entered_account, QStringLiteral("alice"));
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);

    app.reset();  // saves the settings
    EXPECT_TRUE(QString::fromUtf8(oru::testing::readAll(iniPath())).contains(QStringLiteral("Account=alice")));
}

TEST_F(SignInControllerTest, DialogStaysOpenWhenTheSubAccountLoginFailsAndClosingItSignsOut) {
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("account")));
    // The server answers sec_login with the contents of this file. The message speaks of success,
    // yet the empty small_id makes the login count as failed.
    oru::testing::writeAll(site.filePath(QStringLiteral("account/sec_login.json")),
                           R"({"msg":"登录成功","data":{"ext":{"small_id":""}}})");
    makeSigningController();
    editID->setText(QStringLiteral("bob"));
    editPW->setText(QStringLiteral("bob"));

    bool stillOpen = false;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<TFrmSmallAccount*>(modal);
        ASSERT_NE(dialog, nullptr);
        dialog->loginButton->click();
        // Read before reject(), so it shows what the failed login did and not what closing does.
        stillOpen = dialog->isVisible();
        dialog->reject();
    });
    app->StartGame();
    EXPECT_TRUE(stillOpen);
    // Both requests reached the server with a good signature, so the failure comes from the
    // reply's contents.
    EXPECT_EQ(endpoints(), QStringList({"login ok", "sec_login ok"}));
    EXPECT_TRUE(game->startedWith.isEmpty());
    EXPECT_TRUE(app->state().session.user_id.isEmpty());
}

TEST_F(SignInControllerTest, EmptyFieldsAreRefusedBeforeAnythingIsSentAndASignedInPlayerStarts) {
    auto* account = new RecordingAccount;
    app = makeController([&](oru::core::Subsystems& s) {
        // The subsystems take ownership; the plain pointer is kept to read the recorded calls and
        // is valid while `app` lives.
        s.account.reset(account);
        auto launcherSeam = std::make_unique<RecordingLauncher>();
        game = launcherSeam.get();
        s.launcher = std::move(launcherSeam);
    });
    bindFields();
    struct Case {
        const char* account;
        const char* password;
        const char* shown;
    };
    // The account is checked before the password: with both empty, the message is the one about
    // the user name.
    for (const Case& c : {Case{"", "pw", "提示: 用户名不能为空！"}, Case{"", "", "提示: 用户名不能为空！"},
                          Case{"carol", "", "提示: 密码不能为空！"}}) {
        editID->setText(QString::fromUtf8(c.account));
        editPW->setText(QString::fromUtf8(c.password));
        QStringList shown;
        // Queued first, because the message box holds StartGame until it is answered.
        answerMessageBox(&shown);
        app->StartGame();
        EXPECT_EQ(shown, QStringList{QString::fromUtf8(c.shown)});
        // The typed account is stored even when the click is refused, and an empty field replaces
        // the earlier value.
        EXPECT_EQ(app->state().session.entered_account, QString::fromUtf8(c.account));
    }
    EXPECT_TRUE(account->calls.isEmpty());

    editPW->setText(QStringLiteral("pw"));
    // Both fields are filled now, so the login is handed on. The recorder leaves user_id empty,
    // which is why no game starts.
    app->StartGame();
    EXPECT_EQ(account->calls, QStringList{QStringLiteral("login carol pw")});
    EXPECT_EQ(app->state().session.password, QStringLiteral("pw"));
    EXPECT_TRUE(game->startedWith.isEmpty()) << "the login click does not start the game";

    // With a user id in the session the same button starts the game. No sub-account is set, so the
    // record is `7/`, and the call count stays at 1 because no second login is made.
    app->state().session.user_id = QStringLiteral("7");
    app->StartGame();
    EXPECT_EQ(game->startedWith, QStringList{QStringLiteral("7/")});
    EXPECT_EQ(account->calls.size(), 1);
}

// A started client ends the launcher; a refusal is a message box and a failure a status line, and both keep it open.
TEST_F(SignInControllerTest, AStartedClientEndsTheLauncherARefusedOneDoesNot) {
    struct Case {
        const char* name;
        oru::core::StartResult answer;
        QStringList shown;
        int quits;
        QStringList running;
    };
    // The number is the started process, which the controller keeps as text: 4711 becomes "4711".
    // With 0 nothing runs, and the flag decides whether the text goes into a message box.
    const Case cases[] = {
        {"started", {4711, {}, false}, {}, 1, {QStringLiteral("4711")}},
        {"refused",
         {0, QStringLiteral("不可打开更多的客户端！"), true},
         {QStringLiteral("提示: 不可打开更多的客户端！")},
         0,
         {}},
        {"failed", {0, QStringLiteral("游戏启动失败.Error:2"), false}, {}, 0, {}},
    };
    for (const Case& c : cases) {
        // The new controller is complete before the assignment destroys the previous one.
        app = makeController([&](oru::core::Subsystems& s) {
            auto launcherSeam = std::make_unique<RecordingLauncher>();
            launcherSeam->answer = c.answer;
            s.launcher = std::move(launcherSeam);
        });
        bindFields();
        // The counter belongs to the fixture and would carry the first case's quit into the next.
        quitRequests = 0;
        app->state().session.user_id = QStringLiteral("7");
        QStringList shown;
        // Queued just when a box is due; otherwise the poll would linger for up to 5 s and could
        // press OK on a box belonging to a later step.
        if (c.answer.messageBox)
            answerMessageBox(&shown);
        app->StartGame();
        EXPECT_EQ(shown, c.shown) << c.name;
        EXPECT_EQ(quitRequests, c.quits) << c.name;
        EXPECT_EQ(app->runningProcesses(), c.running) << c.name;
    }
}

TEST_F(SignInControllerTest, LoginToggleShowsThePhoneButtonWhichRequestsALoginCode) {
    auto* account = new RecordingAccount;
    app = makeController([&](oru::core::Subsystems& s) { s.account.reset(account); });
    bindFields();
    auto* phone = new oru::ui::TuPhoneBtn(&main);
    auto* toggle = new oru::ui::TLoginExchange(&main);
    toggle->setCheck(true);
    app->bindLoginExchange(toggle);  // the demo skin lists the toggle before the button
    app->bindPhoneBtn(phone);
    // A child widget counts as visible only when its window is shown, so without this the checks
    // on the phone button would prove nothing.
    main.show();
    EXPECT_TRUE(app->state().session.login_by_password);
    EXPECT_FALSE(phone->isVisible());

    toggle->setCheck(false);
    // Takes the login mode from the toggle, whose state was changed one line earlier, and shows
    // the phone button to match.
    app->SetLoginPasswd();
    EXPECT_FALSE(app->state().session.login_by_password);
    EXPECT_TRUE(phone->isVisible());

    editID->setText(QStringLiteral("13800000000"));
    // A failed request must leave the button usable, since the player needs to try again; the
    // second click below relies on it.
    account->codeSent = false;
    app->PhoneLbMouseDown(phone, Qt::LeftButton, {}, {});
    EXPECT_TRUE(phone->isEnabled()) << "no countdown without a code";
    account->codeSent = true;
    app->PhoneLbMouseDown(phone, Qt::LeftButton, {}, {});
    // Both clicks reached the service, the failed one included. Just the successful one disables
    // the button and starts its text at 60.
    EXPECT_EQ(account->calls, QStringList({"code 5 13800000000", "code 5 13800000000"}));
    EXPECT_FALSE(phone->isEnabled());
    EXPECT_EQ(phone->text(), QStringLiteral("60"));
}

TEST_F(SignInControllerTest, RequestsCarryTheSelectedServerResolutionAndMachineIdentity) {
    makeSigningController();
    // The machine is asked at the first request, not at start-up, and its answer is kept.
    machine.name = QStringLiteral("FIRST-ASKED");
    const QString computerName = oru::identity::GetComputerNameText(machine);
    app->settings().selectedServerId = 102;
    app->settings().resolutionWidth = 1366;
    app->settings().resolutionHeight = 768;
    // Built from the settings at the time of the call, so the server and resolution assigned just
    // above are already in it.
    const oru::account::AccountEnvironment environment = app->accountEnvironment();
    EXPECT_EQ(environment.serverId, 102);
    EXPECT_EQ(environment.width, 1366);
    EXPECT_EQ(environment.height, 768);
    EXPECT_EQ(environment.osName, oru::identity::GetOSName(machine));
    EXPECT_EQ(environment.osName, QStringLiteral("Fake Linux 1"));
    EXPECT_EQ(environment.record.sAppName, QStringLiteral("Oru"));
    EXPECT_FALSE(environment.deviceId.isEmpty());
    EXPECT_EQ(environment.computerName, computerName);
    // A changed name after the first request must not show up: the second environment still
    // carries the name read before.
    machine.name = QStringLiteral("LATER");
    EXPECT_EQ(app->accountEnvironment().computerName, computerName);
}

TEST_F(SignInControllerTest, ScanLoginPollsForOneMinuteAndAClickOnTheOtherButtonRestartsIt) {
    makeSigningController();
    // The minute is counted from this tick, so the first poll falls at 8000.
    platform.tick = 5000;
    app->LoginQueryQQandWXUrl(oru::ScanLoginKind::QQ);
    ASSERT_TRUE(app->queryTimer().isActive());
    const QString qqKey = app->state().session.query_key;
    // No browser is registered on the fake platform, so the page address, which ends in the query
    // key, lands with the default handler.
    EXPECT_EQ(platform.openedWithDefaultHandler, QStringList{server.baseUrl() + QStringLiteral("/scan/") + qqKey});

    tickUntil(5000, 35000);
    // Ten ticks, 8000 to 35000, lie within 30 s of the start, and each one polls.
    EXPECT_EQ(requestsTo(QStringLiteral("get_third_login_result")), 10);
    app->LoginQueryQQandWXUrl(oru::ScanLoginKind::WeChat);
    // The other button gets a key of its own, so later polls no longer ask about the first page.
    EXPECT_NE(app->state().session.query_key, qqKey);
    EXPECT_TRUE(app->state().session.query_key.startsWith(QStringLiteral("weixin-")));
    tickUntil(35000, 35000 + 60000);
    // The second click restarts the minute at 35000. Ticks then run from 38000 to 95000, twenty of
    // them; the last is exactly 60 s after the click and stops the timer without polling, which
    // leaves 19.
    EXPECT_EQ(requestsTo(QStringLiteral("get_third_login_result")), 10 + 19) << "no poll on the tick after 60 s";
    EXPECT_FALSE(app->queryTimer().isActive());
    EXPECT_TRUE(game->startedWith.isEmpty());
    EXPECT_FALSE(app->state().session.signedIn());
}

TEST_F(SignInControllerTest, OpeningTheScanPageSignsInAndStartsTheGameThroughTheLaunchSeam) {
    makeSigningController();
    platform.tick = 1000;
    app->LoginQueryQQandWXUrl(oru::ScanLoginKind::WeChat);
    // One poll at 4000 finds the page not yet opened, so the timer stays active.
    tickUntil(1000, 4000);
    EXPECT_TRUE(game->startedWith.isEmpty());
    EXPECT_TRUE(app->queryTimer().isActive());

    // Fetching the recorded address plays the player opening the page; the poll at 7000 then gets
    // a signed-in answer.
    EXPECT_FALSE(oru::testing::httpGet(platform.openedWithDefaultHandler.value(0)).isEmpty());
    tickUntil(4000, 7000);
    // The reply fills in both the user and the sub-account, so the game starts straight from the
    // poll, with no dialog to pick from.
    EXPECT_EQ(game->startedWith, QStringList{QStringLiteral("30000/30001")});
    EXPECT_FALSE(app->queryTimer().isActive()) << "a signed-in player is not polled for again";
    // The page is fetched without a signature, which the log shows as `none`; the account requests
    // are signed.
    EXPECT_EQ(endpoints(), QStringList({"get_third_login_url ok", "get_third_login_result ok", "scan_page none",
                                        "get_third_login_result ok"}));
}

TEST_F(SignInControllerTest, ThePollPausesWhileItsRealNameDialogIsUp) {
    makeSigningController();
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("account")));
    // This reply signs the player in but marks the name as unverified, so the poll that receives
    // it opens the real-name form.
    oru::testing::writeAll(site.filePath(QStringLiteral("account/get_third_login_result.json")),
                           R"({"msg":"登录成功","data":{"user_id":"8","token":"t","is_real":0}})");
    platform.tick = 1000;
    app->LoginQueryQQandWXUrl(oru::ScanLoginKind::QQ);

    bool timerActiveWhileUp = true;
    int requestsWhileUp = 0;
    onNextModal([&](QWidget* modal) {
        timerActiveWhileUp = app->queryTimer().isActive();
        platform.tick = 7000;
        // Called directly, this gets past the stopped timer, so the controller itself has to
        // refuse it. Tick 7000 is within the minute that began at 1000, so the refusal comes from
        // the open form and not from the time limit.
        app->OnQueryTimer();  // a tick that would have fired meanwhile
        requestsWhileUp = requestsTo(QStringLiteral("get_third_login_result"));
        auto* realName = qobject_cast<oru::ui::TFrmRealName*>(modal);
        ASSERT_NE(realName, nullptr);
        realName->cancelButton->click();
    });
    // The poll at 4000 receives the reply and opens the form inside OnQueryTimer, so the answer
    // queued above runs nested within this call.
    platform.tick = 4000;
    app->OnQueryTimer();
    EXPECT_FALSE(timerActiveWhileUp);
    EXPECT_EQ(requestsWhileUp, 1);
    // The timer is running again after the form has closed: 4000 is still well within the minute.
    EXPECT_TRUE(app->queryTimer().isActive()) << "polling goes on until its minute is over";
    EXPECT_FALSE(app->state().session.signedIn()) << "closing the real-name form signs out";
    EXPECT_TRUE(game->startedWith.isEmpty());
}

// An unverified account without a verification page gets the real-name dialog over the main window; binding the name
// there says so, and the player is signed out to log in again.
TEST_F(SignInControllerTest, AnUnverifiedLoginOpensTheRealNameDialog) {
    ASSERT_TRUE(QDir(site.path()).mkpath(QStringLiteral("account")));
    oru::testing::writeAll(site.filePath(QStringLiteral("account/login.json")),
                           R"({"msg":"登录成功","data":{"user_id":"8","token":"t8","is_real":0,
                               "ext":{"small_list":[{"small_id":"81","username":"s81"}]}}})");
    makeSigningController();
    // A fixed place and size make the expected centre computable, and the window is shown so that
    // its frame can be read.
    main.setGeometry(100, 100, 800, 600);
    main.show();
    editID->setText(QStringLiteral("dave"));
    editPW->setText(QStringLiteral("pw"));

    QStringList shown;
    QString userIdInDialog;
    QRect dialogFrame;
    onNextModal([&](QWidget* modal) {
        auto* dialog = qobject_cast<oru::ui::TFrmRealName*>(modal);
        ASSERT_NE(dialog, nullptr);
        // Taken inside the responder, because the session is signed out again by the time
        // StartGame returns.
        userIdInDialog = app->state().session.user_id + "/" + app->state().session.small_id;
        dialogFrame = dialog->frameGeometry();
        dialog->editCardName->setText(QStringLiteral("王五"));
        dialog->EditCardId->setText(QStringLiteral("11010519491231002X"));
        // Queued before the click, since confirming opens a message box on top of this form. The
        // variant that waits for a message box is needed, because the form itself is the modal
        // window at this moment.
        answerNextMessageBox(&shown);
        dialog->confirmButton->click();
    });
    app->StartGame();

    EXPECT_EQ(userIdInDialog, QStringLiteral("8/81")) << "signed in while the dialog is up";
    const QRect area = main.frameGeometry();
    // Half of the spare width and height goes on each side: for a window at left 100, 800 wide, a
    // dialog 400 wide belongs at left 300.
    const QPoint centred(area.left() + (area.width() - dialogFrame.width()) / 2,
                         area.top() + (area.height() - dialogFrame.height()) / 2);
    // The horizontal and vertical offsets are added, and the sum must stay within the slack.
    EXPECT_LE((dialogFrame.topLeft() - centred).manhattanLength(), kFrameSlack);
    EXPECT_EQ(endpoints(), QStringList({"login ok", "bind_name ok"}));
    EXPECT_EQ(shown, QStringList{QStringLiteral("实名认证成功: 已完成认证！请重新登录进入游戏")});
    EXPECT_FALSE(app->state().session.signedIn());
    EXPECT_TRUE(app->state().session.small_id.isEmpty());
    EXPECT_TRUE(game->startedWith.isEmpty());
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The skin's buttons open the dialogs through the controller: register and phone register without blocking, change
// and recover password modally; each centred over the main window.
TEST_F(SignInControllerTest, TheSkinButtonsOpenTheAccountDialogs) {
    makeSigningController();
    main.setGeometry(100, 100, 800, 600);
    main.show();
    ASSERT_NE(dialogs, nullptr);
    const auto centredOverMain = [&](const QWidget* dialog) {
        const QRect own = dialog->frameGeometry();
        const QRect area = main.frameGeometry();
        const QPoint expected(area.left() + (area.width() - own.width()) / 2,
                              area.top() + (area.height() - own.height()) / 2);
        return (own.topLeft() - expected).manhattanLength() <= kFrameSlack;
    };

    // Disabled beforehand, so finding it enabled after the dialog is shown proves that showing did
    // it.
    dialogs->newAccount()->okButton->setEnabled(false);
    app->ShowNewAccount();
    EXPECT_TRUE(dialogs->newAccount()->isVisible());
    EXPECT_FALSE(dialogs->newAccount()->isModal());
    EXPECT_TRUE(dialogs->newAccount()->okButton->isEnabled()) << "showing enables its buttons";
    EXPECT_TRUE(centredOverMain(dialogs->newAccount()));
    // Typed text must not survive closing, because the same dialog object is shown again next
    // time.
    dialogs->newAccount()->edID->setText(QStringLiteral("half-typed"));
    dialogs->closeNewAccount();  // as the gate's 504 does
    EXPECT_FALSE(dialogs->newAccount()->isVisible());
    EXPECT_TRUE(dialogs->newAccount()->edID->text().isEmpty());

    app->ShowPhoneRegAccount();
    EXPECT_TRUE(dialogs->phoneRegAccount()->isVisible());
    EXPECT_TRUE(centredOverMain(dialogs->phoneRegAccount()));
    dialogs->phoneRegAccount()->reject();

    struct Modal {
        const char* title;
        std::function<void()> open;
        // A function and not a pointer, because the button belongs to a dialog that is made on
        // first use; a pointer in the table would create it too early.
        std::function<QPushButton*()> submit;
        std::function<void()> enable;  // as the gate's 507 / 509 do
    };
    const Modal modals[] = {
        {"修改密码", [&] { app->ShowChangePassWord(); }, [&] { return dialogs->changePassword()->submitButton; },
         [&] { dialogs->enableChangePasswordSubmit(); }},
        {"找回密码", [&] { app->ShowGetBackPassWord(); }, [&] { return dialogs->getBackPassword()->submitButton; },
         [&] { dialogs->enableGetBackPasswordSubmit(); }},
    };
    for (const Modal& m : modals) {
        SCOPED_TRACE(m.title);
        QString title;
        bool centred = false;
        bool enabledAgain = false;
        onNextModal([&](QWidget* modal) {
            title = modal->windowTitle();
            centred = centredOverMain(modal);
            // The button is switched off first, as it would be during a request, so that the
            // enable call has something to undo.
            m.submit()->setEnabled(false);
            m.enable();
            enabledAgain = m.submit()->isEnabled();
            // Ends the dialog's own event loop; without it `m.open()` would not return.
            qobject_cast<QDialog*>(modal)->reject();
        });
        m.open();  // returns once the dialog has closed
        EXPECT_EQ(title, QString::fromUtf8(m.title));
        EXPECT_TRUE(centred);
        EXPECT_TRUE(enabledAgain);
    }
    // Opening and closing the dialogs sends nothing to the account service.
    EXPECT_TRUE(log.isEmpty());
}

// The dialogs are made the first time they are wanted, once: a gate reply for a dialog never opened makes none, and
// the new-account and change-password dialogs go to the windows brought in front when they are made.
TEST_F(SignInControllerTest, AccountDialogsAreMadeWhenFirstWanted) {
    makeSigningController();
    ASSERT_NE(dialogs, nullptr);
    const auto dialogCount = [] {
        int count = 0;
        for (QWidget* window : QApplication::topLevelWidgets())
            count += qobject_cast<QDialog*>(window) != nullptr;
        return count;
    };
    QList<QWidget*> inFront;
    // Set before a dialog exists, because the sink is told about a dialog when it is made and not
    // when it is shown.
    dialogs->setFrontWindowSink([&](QWidget* window) { inFront << window; });
    // Dialogs from elsewhere in the process may be present, so the counts below are compared with
    // this starting value.
    const int before = dialogCount();

    dialogs->closeNewAccount();
    dialogs->enableNewAccountOk();
    dialogs->closeChangePassword();
    dialogs->enableChangePasswordSubmit();
    dialogs->closeGetBackPassword();
    dialogs->enableGetBackPasswordSubmit();
    EXPECT_EQ(dialogCount(), before);
    EXPECT_TRUE(inFront.isEmpty());

    app->ShowNewAccount();
    ASSERT_EQ(inFront.size(), 1);
    EXPECT_EQ(inFront.front(), dialogs->newAccount());
    EXPECT_TRUE(dialogs->newAccount()->isVisible());
    dialogs->closeNewAccount();
    app->ShowNewAccount();
    EXPECT_EQ(inFront.size(), 1) << "made once and reused";
    EXPECT_EQ(dialogCount(), before + 1);
    dialogs->closeNewAccount();

    // Asking for a dialog is enough to make it, shown or not. These two calls raise the number of
    // dialogs without reaching the sink.
    EXPECT_NE(dialogs->phoneRegAccount(), nullptr);
    EXPECT_NE(dialogs->getBackPassword(), nullptr);
    EXPECT_EQ(inFront.size(), 1) << "only two of the dialogs come in front with the launcher";
    EXPECT_EQ(inFront.value(0), dialogs->newAccount());
    // Called for its effect: the dialog is made and reported to the sink, after the new-account
    // one.
    dialogs->changePassword();
    EXPECT_EQ(inFront, (QList<QWidget*>{dialogs->newAccount(), dialogs->changePassword()}));
    // The four are new account, phone registration, password recovery and password change, each
    // made once.
    EXPECT_EQ(dialogCount(), before + 4);
}

}  // namespace
