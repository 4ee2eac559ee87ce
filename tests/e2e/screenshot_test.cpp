// The launcher as a player sees it: the packed launcher on a private X server with a compositor, the whole screen
// captured from outside once the gate is connected, and the picture compared with what the demo skin describes.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QSet>
#include <algorithm>
#include <cstdlib>
#include <functional>

#include "common/xxtea.h"
#include "config/password_codec.h"
#include "journey.h"
#include "pe_image_builder.h"
#include "skin_layout.h"
#include "support/recording_runner.h"
#include "virtual_display.h"
#include "x_input.h"

namespace oru::e2e {
namespace {

const QSize kScreen(1280, 800);
// The window shows its gate state shortly after the handshake; pictures are taken until it does, this long at most.
constexpr int kPictureMs = 8000;
// Per colour channel: the skin's pixels go through the launcher's painting and the compositor's blending.
constexpr int kTolerance = 12;
// A pixel differs visibly from the screen behind the window.
constexpr int kVisible = 24;
// The status line's texts of the normal kind are pure green; this many such pixels make a few characters.
constexpr int kTextPixels = 30;
// The form's colour key (clFuchsia): opaque pixels of exactly this colour are not drawn.
constexpr QRgb kColourKey = 0xFFFF00FF;

int distance(QRgb a, QRgb b) {
    return std::max({std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)), std::abs(qBlue(a) - qBlue(b))});
}

// A non-premultiplied pixel over an opaque one.
QRgb over(QRgb top, QRgb bottom) {
    const int a = qAlpha(top);
    const auto mix = [a](int t, int b) { return (t * a + b * (255 - a) + 127) / 255; };
    return qRgb(mix(qRed(top), qRed(bottom)), mix(qGreen(top), qGreen(bottom)), mix(qBlue(top), qBlue(bottom)));
}

QString hexColour(QRgb colour) {
    return QStringLiteral("#%1").arg(colour & 0xFFFFFF, 6, 16, QLatin1Char('0'));
}

std::string geometry(const QRect& r) {
    return QStringLiteral("%1x%2+%3+%4").arg(r.width()).arg(r.height()).arg(r.x()).arg(r.y()).toStdString();
}

int countPixels(const QImage& image, const QRect& area, const std::function<bool(QRgb)>& which) {
    int count = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            count += which(image.pixel(x, y)) ? 1 : 0;
    return count;
}

// The smallest rectangle holding every pixel of IMAGE that differs visibly from BEHIND.
QRect visibleBounds(const QImage& image, QRgb behind) {
    QRect bounds;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (distance(image.pixel(x, y), behind) > kVisible)
                bounds |= QRect(x, y, 1, 1);
    return bounds;
}

bool isNormalMessageColour(QRgb c) {
    return qGreen(c) >= 200 && qRed(c) <= 80 && qBlue(c) <= 80;
}

bool isErrorMessageColour(QRgb c) {
    return qRed(c) >= 200 && qGreen(c) <= 80 && qBlue(c) <= 80;
}

// Pixels of AREA (window coordinates) whose colour on SCREEN is further than the tolerance from EXPECTED's.
QStringList mismatches(const QImage& screen,
                       const QPoint& origin,
                       const QRect& area,
                       const std::function<QRgb(int, int)>& expected,
                       const std::function<bool(int, int)>& skip = {}) {
    QStringList out;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            if (skip && skip(x, y))
                continue;
            const QRgb seen = screen.pixel(origin + QPoint(x, y));
            if (distance(seen, expected(x, y)) > kTolerance)
                out << QStringLiteral("(%1,%2) %3 not %4")
                           .arg(x)
                           .arg(y)
                           .arg(hexColour(seen), hexColour(expected(x, y)));
        }
    return out;
}

class ScreenshotJourney : public Journey {
protected:
    void SetUp() override {
        if (const QStringList missing = VirtualDisplay::missingPrograms(); !missing.isEmpty())
            GTEST_SKIP() << "no screenshot without " << missing.join(QStringLiteral(", ")).toStdString()
                         << " (scripts/setup installs them)";
        Journey::SetUp();
        if (HasFatalFailure())
            return;
        QString error;
        skin = ReadSkinLayout(QStringLiteral(ORU_SOURCE_DIR "/assets/demo_skin.txt"), &error);
        ASSERT_FALSE(skin.isEmpty()) << error.toStdString();
        ASSERT_TRUE(display.start(kScreen, &error)) << error.toStdString();
    }

    void TearDown() override {
        Journey::TearDown();
        display.stop();
        if (HasFailure() && !picture.isEmpty()) {
            ws.keep();
            std::cerr << "the screenshot (its journey's folder is kept): " << picture.toStdString() << std::endl;
        }
    }

    QProcessEnvironment launcherEnvironment() const override {
        QProcessEnvironment environment = ws.environment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("DISPLAY"), display.name());
        return environment;
    }

    // Where a control of the skin lies on the screen: the window is centred.
    QPoint centreOf(const char* name) const {
        const QPoint origin((kScreen.width() - skin.first().rect.width()) / 2,
                            (kScreen.height() - skin.first().rect.height()) / 2);
        const SkinObject object = FindSkinObject(skin, QString::fromLatin1(name));
        EXPECT_FALSE(object.rect.isEmpty()) << name;
        return origin + object.rect.center();
    }

    // oru-devserver with its account side, the launcher's account service pointed at it, the gate connected.
    void startWithAccountService() {
        startDevserver({"gateway=none"});
        ASSERT_FALSE(dev.accountUrl().isEmpty()) << dev.output().toStdString();
        ASSERT_TRUE(ws.addSiteSettings("[account]\nbase_url=" + dev.accountUrl().toUtf8() + "\n"));
        startLauncher(record(dev.gatewayUrl()), launcher);
        waitForHandshake(dev.gatePort(kFirstServer));
    }

    // A window exists before it is mapped and given the keyboard: keys meant for it wait until it has it.
    static bool hasKeyboard(const XInput& input, const QString& title) {
        return WaitUntil([&] { return input.focusedWindowName().startsWith(title); }, kPictureMs);
    }

    // Types an account whose password is its own name into the two edits.
    void enterAccount(XInput& input) const {
        input.click(centreOf("AccountEdit"));
        input.type(QStringLiteral("e2e"));
        input.click(centreOf("PasswordEdit"));
        input.type(QStringLiteral("e2e"));
    }

    VirtualDisplay display;
    QList<SkinObject> skin;
    QString picture;
};

// The launcher window sits centred on the screen; its background is the skin's picture, blended over the screen
// where the picture is translucent (the rounded corners and the shadow are not black); the server tree and the
// enabled start button have the skin's colours; the status line shows the connected gate's message.
TEST_F(ScreenshotJourney, TheScreenShowsTheSkinnedWindowWithTheGateConnected) {
    startDevserver({"gateway=none"});
    startLauncher(record(dev.gatewayUrl()), launcher);
    waitForHandshake(dev.gatePort(kFirstServer));

    const SkinObject form = skin.first();
    const SkinObject background = FindSkinObject(skin, QStringLiteral("Background"));
    const SkinObject status = FindSkinObject(skin, QStringLiteral("StatusLabel"));
    ASSERT_EQ(background.picture.size(), form.rect.size());
    ASSERT_FALSE(status.rect.isEmpty());
    const QPoint origin((kScreen.width() - form.rect.width()) / 2, (kScreen.height() - form.rect.height()) / 2);

    picture = ws.path(QStringLiteral("screenshot.png"));
    QImage screen;
    QString error;
    WaitUntil(
        [&] {
            screen =
                display.capture(picture, &error) ? QImage(picture).convertToFormat(QImage::Format_RGB32) : QImage();
            return screen.size() == kScreen &&
                   countPixels(screen, status.rect.translated(origin), isNormalMessageColour) >= kTextPixels;
        },
        kPictureMs);
    ASSERT_EQ(screen.size(), kScreen) << "no picture of the screen: " << error.toStdString();

    // What is behind the window: the compositor's plain screen, the same in every corner, and not black (a window
    // painted black where it is transparent could not be told apart on black).
    const QRgb behind = screen.pixel(0, 0);
    for (const QPoint corner : {QPoint(kScreen.width() - 1, 0), QPoint(0, kScreen.height() - 1),
                                QPoint(kScreen.width() - 1, kScreen.height() - 1)})
        ASSERT_LE(distance(screen.pixel(corner), behind), 2) << "the screen is not plain behind the window";
    ASSERT_GT(qGray(behind), 40) << "the screen behind the window is black: is the compositor painting it?";

    // The window as the skin draws it: the background picture (colour key removed) over the screen behind.
    const auto expectedBackground = [&](int x, int y) {
        const QRgb pixel = background.picture.pixel(x, y);
        return pixel == kColourKey ? behind : over(pixel, behind);
    };
    QImage expected(form.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < expected.height(); ++y)
        for (int x = 0; x < expected.width(); ++x)
            expected.setPixel(x, y, expectedBackground(x, y));

    const QRect seenBounds = visibleBounds(screen, behind);
    const QRect wantedBounds = visibleBounds(expected, behind).translated(origin);
    EXPECT_EQ(geometry(seenBounds), geometry(wantedBounds))
        << "the " << geometry(form.rect) << " window is not centred on the " << kScreen.width() << "x"
        << kScreen.height() << " screen";

    QSet<QRgb> colours;
    for (int y = 0; y < form.rect.height(); ++y)
        for (int x = 0; x < form.rect.width(); ++x)
            colours.insert(screen.pixel(origin + QPoint(x, y)));
    EXPECT_GE(colours.size(), 256) << "the window is blank";

    // Corners, where the skin's picture is (nearly) transparent: they show the screen behind, not black.
    const QRect window(QPoint(0, 0), form.rect.size());
    for (const QPoint corner : {window.topLeft(), window.topRight(), window.bottomLeft(), window.bottomRight()})
        EXPECT_LE(distance(screen.pixel(origin + corner), expected.pixel(corner)), kTolerance)
            << "window corner (" << corner.x() << "," << corner.y() << ") is "
            << hexColour(screen.pixel(origin + corner)).toStdString() << ", the skin makes it "
            << hexColour(expected.pixel(corner)).toStdString();

    // Everywhere no control covers it, the window is the skin's background.
    QList<QRect> controls;
    for (const SkinObject& object : skin.mid(1))
        if (object.name != background.name)
            controls << object.rect;
    const auto coveredByControl = [&](int x, int y) {
        return std::any_of(controls.begin(), controls.end(), [&](const QRect& r) { return r.contains(x, y); });
    };
    const auto expectedPixel = [&](int x, int y) { return expected.pixel(x, y); };
    const QStringList wrongBackground = mismatches(screen, origin, window, expectedPixel, coveredByControl);
    EXPECT_LE(wrongBackground.size(), window.width() * window.height() / 500)
        << "background pixels unlike the skin's picture, e.g. " << wrongBackground.mid(0, 8).join(", ").toStdString();

    // The server tree's empty bottom is the tree colour of the skin.
    const SkinObject tree = FindSkinObject(skin, QStringLiteral("ServerTree"));
    ASSERT_TRUE(tree.colour.isValid());
    const QRect treeBottom(tree.rect.left() + 2, tree.rect.bottom() - 14, tree.rect.width() - 4, 12);
    const QStringList wrongTree = mismatches(screen, origin, treeBottom, [&](int, int) { return tree.colour.rgb(); });
    EXPECT_LE(wrongTree.size(), treeBottom.width() * treeBottom.height() / 50)
        << "the server tree is not " << hexColour(tree.colour.rgb()).toStdString() << ", e.g. "
        << wrongTree.mid(0, 8).join(", ").toStdString();

    // The start button is enabled (its normal picture, not the greyed one) above and below its caption.
    const SkinObject start = FindSkinObject(skin, QStringLiteral("StartButton"));
    ASSERT_EQ(start.picture.size(), start.rect.size());
    const auto expectedButton = [&](int x, int y) {
        return over(start.picture.pixel(x - start.rect.left(), y - start.rect.top()), expected.pixel(x, y));
    };
    const int band = start.rect.height() / 5;
    QStringList wrongButton;
    for (const QRect& rows : {QRect(start.rect.left(), start.rect.top(), start.rect.width(), band),
                              QRect(start.rect.left(), start.rect.bottom() - band + 1, start.rect.width(), band)})
        wrongButton += mismatches(screen, origin, rows, expectedButton);
    EXPECT_LE(wrongButton.size(), start.rect.width() * band * 2 / 50)
        << "the start button does not show its normal picture, e.g. " << wrongButton.mid(0, 8).join(", ").toStdString();

    // The status line: the connected gate's message colour, no error colour.
    const QRect statusArea = status.rect.translated(origin);
    EXPECT_GE(countPixels(screen, statusArea, isNormalMessageColour), kTextPixels)
        << "the status line does not show a normal message";
    EXPECT_EQ(countPixels(screen, statusArea, isErrorMessageColour), 0) << "the status line shows an error";

    endLauncher(launcher);
}

// The account service fails the sign-in in each quick way a broken or hostile peer can: the launcher shows a message
// box (not for an empty reply: the service said nothing), names what happened in its log, stays up under the memory
// bound and ends normally on SIGTERM.
TEST_F(ScreenshotJourney, FailingAccountServiceIsSaidAndSurvived) {
    XInput input;
    QString error;
    if (!input.open(display.name(), &error))
        GTEST_SKIP() << "no input for the virtual display: " << error.toStdString();
    struct Case {
        const char* fault;
        const char* logged;  // a warning of the launcher
        bool messageBox;
    } cases[] = {
        {"500", "/v1/login answered HTTP 500", true},
        {"garbage", "message: 提示: 连接服务器失败.", true},
        {"empty", "/v1/login answered with an empty body", false},
        {"reset", "/v1/login brought no answer:", true},
    };
    const QString caption = QStringLiteral("提示");
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        DevServerProcess server;
        ASSERT_TRUE(server.start(ws.siteFolder(), {"gateway=none", QStringLiteral("account=") + c.fault},
                                 ws.environment(), &error))
            << error.toStdString();
        ASSERT_TRUE(ws.addSiteSettings("[account]\nbase_url=" + server.accountUrl().toUtf8() + "\n"));
        // The account a case typed is kept; the next one types it afresh.
        QFile::remove(QDir(ws.tempFolder()).filePath(kTitle + QStringLiteral(".ini")));
        QJsonObject rec = record(server.gatewayUrl());
        rec["ServerListURL2"] = server.backupUrl(1);
        rec["ServerListURL3"] = server.backupUrl(2);
        LauncherProcess process;
        startLauncher(rec, process, QStringLiteral("account-") + c.fault);
        const int port = server.gatePort(kFirstServer);
        ASSERT_TRUE(WaitUntil([&] { return server.handshakeOk(port); }, kGateMs)) << "no handshake";

        enterAccount(input);
        input.click(centreOf("StartButton"));
        ASSERT_TRUE(WaitUntil([&] { return !server.requestsOf("login").isEmpty(); }, kGateMs))
            << "no login request reached the account service";
        EXPECT_TRUE(WaitUntil([&] { return process.errorOutput().contains(QString::fromUtf8(c.logged)); }, kGateMs))
            << process.errorOutput().toStdString();
        if (c.messageBox) {
            EXPECT_TRUE(WaitUntil([&] { return display.showsWindow(caption); }, kPictureMs)) << "no message box";
            // The box may show before it has the keyboard: Enter until it goes.
            EXPECT_TRUE(WaitUntil(
                [&] {
                    input.key("Return");
                    return WaitUntil([&] { return !display.showsWindow(caption); }, 500);
                },
                kPictureMs))
                << "Enter does not close the message box";
        } else {
            Settle(500);
            EXPECT_FALSE(display.showsWindow(caption));
        }
        EXPECT_TRUE(process.isRunning());
        EXPECT_LT(process.peakMemory(), kMemoryBound);
        EXPECT_TRUE(process.terminate(kExitMs)) << process.errorOutput().toStdString();
        EXPECT_EQ(process.exitCode(), 0);
    }
}

// The player types an account whose password is its own name and presses the start button: oru-devserver's account
// service sees a signed login, the sub-account dialog comes up over the window, and Enter signs in with the first
// sub-account.
TEST_F(ScreenshotJourney, ThePlayerSignsInAndPicksASubAccount) {
    startWithAccountService();
    if (HasFatalFailure())
        return;

    XInput input;
    QString error;
    if (!input.open(display.name(), &error))
        GTEST_SKIP() << "no input for the virtual display: " << error.toStdString();
    const QPoint origin((kScreen.width() - skin.first().rect.width()) / 2,
                        (kScreen.height() - skin.first().rect.height()) / 2);
    enterAccount(input);
    const QString before = ws.path(QStringLiteral("signing-in.png"));
    ASSERT_TRUE(display.capture(before, &error)) << error.toStdString();
    input.click(centreOf("StartButton"));

    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("login").isEmpty(); }, kGateMs))
        << "no login request reached the account service";
    const DevRequest login = dev.requestsOf("login").first();
    EXPECT_EQ(login.signature, "ok");
    EXPECT_EQ(login.status, 200);
    EXPECT_TRUE(dev.output().contains(QStringLiteral("\"username\":\"e2e\""))) << "the typed account was sent";

    const QString dialogTitle = QStringLiteral("可用账号选择");
    ASSERT_TRUE(WaitUntil([&] { return display.showsWindow(dialogTitle); }, kPictureMs))
        << "the sub-account dialog did not appear";
    // Its window exists before it is mapped and painted: the pictures wait for it to have the keyboard.
    ASSERT_TRUE(hasKeyboard(input, dialogTitle)) << "the sub-account dialog did not get the keyboard";
    picture = ws.path(QStringLiteral("sub-accounts.png"));
    const QImage earlier = QImage(before).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(earlier.size(), kScreen);
    // The dialog covers the middle of the launcher window, which looked different before.
    const QRect middle(origin + skin.first().rect.center() - QPoint(60, 40), QSize(120, 80));
    const int enough = middle.width() * middle.height() / 2;
    int changed = 0;
    WaitUntil(
        [&] {
            if (!display.capture(picture, &error))
                return false;
            const QImage screen = QImage(picture).convertToFormat(QImage::Format_RGB32);
            if (screen.size() != kScreen)
                return false;
            changed = 0;
            for (int y = middle.top(); y <= middle.bottom(); ++y)
                for (int x = middle.left(); x <= middle.right(); ++x)
                    changed += distance(screen.pixel(x, y), earlier.pixel(x, y)) > kVisible ? 1 : 0;
            return changed >= enough;
        },
        kPictureMs);
    EXPECT_GE(changed, enough) << "the middle of the window did not change " << error.toStdString();

    input.key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("sec_login").isEmpty(); }, kGateMs))
        << "Enter in the list did not sign in with the sub-account";
    EXPECT_EQ(dev.requestsOf("sec_login").first().signature, "ok");
    EXPECT_TRUE(WaitUntil([&] { return !display.showsWindow(dialogTitle); }, kPictureMs))
        << "the dialog closes once the sub-account is signed in";

    endLauncher(launcher);
    EXPECT_EQ(ws.settings(kTitle).value("Client/Account"), "e2e") << "the entered account is kept";
}

// The launcher sits in a client folder with a "Game.exe" game module; the site's runner of Windows programs is a
// script that records how it was called. The player signs in, picks the first sub-account, the client starts through
// the runner with the record and the environment file, and the launcher ends normally.
TEST_F(ScreenshotJourney, ThePlayerSignsInAndTheGameStarts) {
    const QString client = ws.path(QStringLiteral("client 客户端")) + u'/';
    for (const char* folder : {"mod_launcher", "mod_dedo"})
        ASSERT_TRUE(QDir().mkpath(client + QLatin1String(folder)));
    QFile(client + "libcocos2d.dll").open(QIODevice::WriteOnly);
    ASSERT_TRUE(testing::WritePeImage(client + "Game.exe", testing::MakePeFixture("game Module", "1.0.0.1")));
    const QString out = ws.path(QStringLiteral("runner-out"));
    const QString runner = ws.path(QStringLiteral("runner.sh"));
    ASSERT_TRUE(QDir().mkpath(out));
    ASSERT_TRUE(testing::WriteRecordingRunner(runner, out));

    // The demo site serves the other client kind; this journey's client is the "Game.exe" one.
    QFile modList(QDir(ws.siteFolder()).filePath("modlist.json"));
    ASSERT_TRUE(modList.open(QIODevice::ReadOnly));
    const QByteArray modListText = modList.readAll().replace("\"kv25D\"", "\"kv\"");
    modList.close();
    ASSERT_TRUE(ws.writeSiteFile("modlist.json", modListText));
    startDevserver({"gateway=none"});
    ASSERT_FALSE(dev.accountUrl().isEmpty()) << dev.output().toStdString();
    ASSERT_TRUE(ws.addSiteSettings("[account]\nbase_url=" + dev.accountUrl().toUtf8() +
                                   "\n[platform]\nexe_runner=" + runner.toUtf8() + "\n"));
    startLauncher(record(dev.gatewayUrl()), launcher, "client 客户端/OruE2E");
    waitForHandshake(dev.gatePort(kFirstServer));

    XInput input;
    QString error;
    if (!input.open(display.name(), &error))
        GTEST_SKIP() << "no input for the virtual display: " << error.toStdString();
    enterAccount(input);
    input.click(centreOf("StartButton"));
    ASSERT_TRUE(WaitUntil([&] { return display.showsWindow(QStringLiteral("可用账号选择")); }, kPictureMs))
        << "the sub-account dialog did not appear";
    ASSERT_TRUE(hasKeyboard(input, QStringLiteral("可用账号选择")))
        << "the sub-account dialog did not get the keyboard (it went to: " << input.focusedWindowName().toStdString()
        << ")";
    input.key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("sec_login").isEmpty(); }, kGateMs))
        << "Enter in the list did not sign in with the sub-account";

    ASSERT_TRUE(launcher.waitForExit(kExitMs)) << "the launcher did not end after starting the game";
    EXPECT_TRUE(launcher.exitedNormally());
    EXPECT_EQ(launcher.exitCode(), 0);
    EXPECT_TRUE(ws.hasSettings(kTitle)) << "the settings are saved on the way out";

    const std::optional<testing::RunnerRecord> started = testing::WaitForRunnerRecord(out);
    ASSERT_TRUE(started) << "the runner was not started";
    ASSERT_EQ(started->arguments.size(), 2) << started->arguments.join(u'|').toStdString();
    EXPECT_EQ(started->arguments[0], client + "Game.exe");
    EXPECT_EQ(QDir(started->workingFolder).canonicalPath(), QDir(client).canonicalPath());
    const config::SiteSettings site = config::SiteSettings::defaults();
    const std::optional<QByteArray> gameRecord =
        config::BlowfishDecryptRaw(QByteArray::fromBase64(started->arguments[1].toLatin1()), site.launchPassword);
    ASSERT_TRUE(gameRecord);
    EXPECT_EQ(gameRecord->size(), 764);
    ASSERT_TRUE(started->environmentFile.startsWith(site.envMarker.toLatin1()));
    const QJsonObject env =
        QJsonDocument::fromJson(common::XxteaDecrypt(started->environmentFile.mid(8), site.envKey.toLatin1())).object();
    EXPECT_EQ(QString::number(env.value("serverId").toInt()), kFirstServerId);
    EXPECT_EQ(env.value("channel").toInt(), 1);
    EXPECT_FALSE(env.value("user_id").toString().isEmpty());
    EXPECT_FALSE(env.value("juhe_small_id").toString().isEmpty()) << "the picked sub-account";
}

// The player registers a new account with the skin's register button, then signs in with it: the dialog sends a
// signed registration, oru-devserver remembers the account, and its password (not its name) signs it in.
TEST_F(ScreenshotJourney, ThePlayerRegistersAnAccountAndSignsInWithIt) {
    startWithAccountService();
    if (HasFatalFailure())
        return;

    XInput input;
    QString error;
    if (!input.open(display.name(), &error))
        GTEST_SKIP() << "no input for the virtual display: " << error.toStdString();
    input.click(centreOf("RegisterButton"));
    ASSERT_TRUE(WaitUntil([&] { return display.showsWindow(QStringLiteral("注册新帐号")); }, kPictureMs))
        << "the register dialog did not appear";
    ASSERT_TRUE(hasKeyboard(input, QStringLiteral("注册新帐号"))) << "the register dialog did not get the keyboard";
    // The account field has the focus; Tab leads to the password and its confirmation, Enter presses "确定".
    input.type(QStringLiteral("newplayer"));
    input.key("Tab");
    input.type(QStringLiteral("secret7"));
    input.key("Tab");
    input.type(QStringLiteral("secret7"));
    input.key("Return");

    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("reg").isEmpty(); }, kGateMs))
        << "no registration reached the account service";
    EXPECT_EQ(dev.requestsOf("reg").first().signature, "ok");
    EXPECT_TRUE(dev.output().contains(QStringLiteral("\"username\":\"newplayer\"")));
    const QString told = QStringLiteral("提示");
    ASSERT_TRUE(WaitUntil([&] { return display.showsWindow(told); }, kPictureMs)) << "no word of the registration";
    ASSERT_TRUE(hasKeyboard(input, told)) << "the message did not get the keyboard";
    picture = ws.path(QStringLiteral("registered.png"));
    ASSERT_TRUE(display.capture(picture, &error)) << error.toStdString();
    input.key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !display.showsWindow(told); }, kPictureMs)) << "the message did not close";

    input.click(centreOf("AccountEdit"));
    input.type(QStringLiteral("newplayer"));
    input.click(centreOf("PasswordEdit"));
    input.type(QStringLiteral("secret7"));
    input.click(centreOf("StartButton"));
    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("login").isEmpty(); }, kGateMs))
        << "no login request reached the account service";
    EXPECT_EQ(dev.requestsOf("login").first().signature, "ok");
    ASSERT_TRUE(WaitUntil([&] { return display.showsWindow(QStringLiteral("可用账号选择")); }, kPictureMs))
        << "the registered account did not sign in";
    ASSERT_TRUE(hasKeyboard(input, QStringLiteral("可用账号选择"))) << "the sub-account dialog did not get the keyboard";
    input.key("Return");
    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("sec_login").isEmpty(); }, kGateMs))
        << "Enter in the list did not sign in with the sub-account";

    endLauncher(launcher);
    EXPECT_EQ(ws.settings(kTitle).value("Client/Account"), "newplayer");
}

}  // namespace
}  // namespace oru::e2e
