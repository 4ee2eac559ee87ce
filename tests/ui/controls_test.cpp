// Behaviour of the skin controls: button actions, edits, tree colours, painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QPainter>
#include <QTest>

#include "recording_application.h"
#include "ui/controls/control_registry.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/skin_colors.h"
#include "ui/controls/t_login_exchange.h"
#include "ui/controls/tu_close_button.h"
#include "ui/controls/tu_form.h"
#include "ui/controls/tu_id_edit.h"
#include "ui/controls/tu_image_button.h"
#include "ui/controls/tu_pw_edit.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_tree_view.h"
#include "ui/controls/tu_url_button.h"

using namespace oru::ui;
using oru::ui::testing::RecordingApplication;

namespace {

// Drives the skin controls with clicks, key presses and offscreen painting, then checks what the
// application was asked to do, what the control reports and which pixels it drew. Button tests
// hand each control a RecordingApplication, whose list of calls shows what a click asked for and
// whose hook looks at the control while the call is still running. Edit tests share one active
// window with two edits, and focus starts on the edit that is not under test. Painting tests
// render a control into an image and sample or count its colours, while the remaining tests check
// colour conversion and creation of controls by class name.
struct ButtonCase {
    const char* className;
    const char* call;
    bool guarded;
};

// The class names go to the registry as they stand, so their spelling must match the registered
// one. An entry ending in a colon, such as "OpenURL:", is the whole expected call, because the
// button is created without an address.
const ButtonCase kButtons[] = {
    {"TuStartBtton", "StartGame", true},
    {"TuURLButton", "OpenURL:", true},
    {"Tu360Btton", "Start360", true},
    {"TuQQBtton", "LoginQueryQQandWXUrl:2", true},
    {"TuWeiXinBtton", "LoginQueryQQandWXUrl:1", true},
    {"TuCloseButton", "CloseApp", false},
    {"TuConfigButton", "ShowSetting", false},
    {"TuRegisterButton", "ShowNewAccount", false},
    {"TuChangePassButton", "ShowChangePassWord", false},
    {"TuGetBackPassButton", "ShowGetBackPassWord", false},
    {"TuRepairButton", "RepairClient", false},
    {"TuResolutionButton", "DropDownResolution", false},
    {"TuPhoneRepairButton", "ShowPhoneRegAccount", false},
};

// A new QImage holds undefined pixels, so it is cleared first; otherwise places the widget leaves
// unpainted would give random colours. The widget needs a size that is not empty, but need not be
// shown.
QImage renderWidget(QWidget* widget) {
    QImage image(widget->size(), QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    widget->render(&image);
    return image;
}

// Compares red, green and blue separately and ignores alpha, so a fully transparent pixel counts
// as black. The bounds are inclusive: 0xC0 is 192, and with tolerance 8 each channel may be 184 to
// 200. Tolerance 0 asks for the exact colour.
int countNear(const QImage& image, QColor colour, int tolerance) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            if (std::abs(c.red() - colour.red()) <= tolerance && std::abs(c.green() - colour.green()) <= tolerance &&
                std::abs(c.blue() - colour.blue()) <= tolerance)
                ++count;
        }
    return count;
}

}  // namespace

TEST(SkinButtons, EachClassCallsItsOperationAndGuardedOnesComeBackEvenWhenItFails) {
    // The second round makes the application fail, so coming back enabled is checked on the error
    // path as well.
    for (const bool failing : {false, true}) {
        for (const ButtonCase& c : kButtons) {
            SCOPED_TRACE(std::string(c.className) + (failing ? " failing" : ""));
            QWidget window;
            // The cast also proves that each class in the table is a TuImageButton. A null result
            // must end the test here, since the lines below use the pointer.
            auto* button = qobject_cast<TuImageButton*>(ControlRegistry::standard().create(c.className, &window));
            ASSERT_NE(button, nullptr);
            RecordingApplication app;
            app.fail = failing;
            // Starting from true means a guarded row fails if the hook never runs, because it
            // expects false.
            bool enabledDuringCall = true;
            app.during = [&](const QString&) { enabledDuringCall = button->isEnabled(); };
            button->setApplication(&app);
            int baseClicks = 0;
            // The signal arrives inside click(), and a still empty call list at that moment shows
            // that the operation has not started yet.
            QObject::connect(button, &TuImageButton::skinClicked, [&] {
                EXPECT_TRUE(app.calls.isEmpty()) << "the base click event runs first";
                ++baseClicks;
            });
            // click() returns after its handlers have run, so the results can be read without an
            // event loop.
            button->click();
            EXPECT_EQ(app.calls, QStringList{QString::fromLatin1(c.call)});
            EXPECT_EQ(baseClicks, 1);
            EXPECT_EQ(enabledDuringCall, !c.guarded);
            EXPECT_TRUE(button->isEnabled());
        }
    }
}

// An empty address does not suppress the call: it is recorded as "OpenURL:" with nothing after the
// colon.
TEST(SkinButtons, UrlButtonOpensItsAddressAlsoWhenEmpty) {
    for (const QString& url : {QStringLiteral("http://127.0.0.1/pay"), QString()}) {
        TuURLButton button;
        RecordingApplication app;
        button.setApplication(&app);
        button.setURL(url);
        button.click();
        EXPECT_EQ(app.calls, QStringList{QStringLiteral("OpenURL:") + url});
        EXPECT_TRUE(button.isEnabled());
    }
}

// No application is set, so the button has to act on the window it belongs to. Both forms are
// shown first, otherwise the hidden state checked at the end would prove nothing.
TEST(SkinButtons, CloseButtonWithoutControllerClosesOnlyItsOwnWindow) {
    TuForm own;
    TuForm other;
    auto* close = new TuCloseButton(&own);
    own.show();
    other.show();
    close->click();
    EXPECT_FALSE(own.isVisible());
    EXPECT_TRUE(other.isVisible());
}

TEST(SkinButtons, LoginExchangeFlipsItsCheckBeforeSwitchingTheLoginMode) {
    TLoginExchange toggle;
    RecordingApplication app;
    QList<bool> checkSeen;
    // Reads the check while the mode switch is being called. Starting unchecked, the two clicks
    // must show true and then false; a flip made after the call would give false and then true.
    app.during = [&](const QString&) { checkSeen << toggle.Check(); };
    toggle.setApplication(&app);
    toggle.click();
    toggle.click();
    EXPECT_EQ(app.calls, (QStringList{QStringLiteral("SetLoginPasswd"), QStringLiteral("SetLoginPasswd")}));
    EXPECT_EQ(checkSeen, (QList<bool>{true, false}));
    // Nothing here sets a geometry, so this is the control's own default.
    EXPECT_EQ(toggle.geometry(), QRect(0, 0, 150, 35));
}

TEST(SkinButtons, ImageButtonPaintsThePictureOfItsState) {
    // Each picture is a plain 20 x 10 colour, the size of the button, so the centre pixel alone
    // tells which one was painted.
    auto picture = [](QColor colour) {
        QImage image(20, 10, QImage::Format_ARGB32);
        image.fill(colour);
        return ControlPicture::fromImage(image);
    };
    TuImageButton button;
    button.resize(20, 10);
    button.setPicture(picture(Qt::red));
    button.setPictureDisabled(picture(Qt::gray));
    button.setPictureDown(picture(Qt::blue));
    EXPECT_EQ(renderWidget(&button).pixelColor(10, 5), QColor(Qt::red));
    button.setDown(true);
    EXPECT_EQ(renderWidget(&button).pixelColor(10, 5), QColor(Qt::blue));
    // The button is released before it is disabled, so grey comes from the disabled state alone.
    button.setDown(false);
    button.setEnabled(false);
    EXPECT_EQ(renderWidget(&button).pixelColor(10, 5), QColor(Qt::gray));
}

// Window with the account edit under test and a second edit that holds the focus at the start. The
// window is the parent of both edits and deletes them; each test gets a fresh set.
class SkinEdits : public ::testing::Test {
protected:
    void SetUp() override {
        window.resize(300, 100);
        id = new TuIDEdit(&window);
        id->setGeometry(10, 10, 200, 30);
        other = new TuEdit(&window);
        other->setGeometry(10, 50, 200, 30);
        window.show();
        window.activateWindow();
        // An edit gets real keyboard focus only in an active window. A fatal failure in SetUp
        // keeps the test body from running.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window, 5000));
        other->setFocus();
        QApplication::processEvents();
        ASSERT_TRUE(other->hasFocus());
    }

    QWidget window;
    TuIDEdit* id;
    TuEdit* other;
};

TEST_F(SkinEdits, HelpTextAppearsInSilverWhileEmptyAndUnfocused) {
    const QColor silver(0xC0, 0xC0, 0xC0);
    EXPECT_EQ(id->HelpText(), QStringLiteral("用户名/邮箱/手机号"));
    EXPECT_TRUE(id->defaultHelpText().isEmpty());
    EXPECT_TRUE(id->showsHelpText());
    // Both counts come from the same edit, so silver in its frame weighs on both sides, and the
    // margin of 30 pixels has to come from the hint.
    const int withHint = countNear(renderWidget(id), silver, 8);
    id->setText(QStringLiteral("player"));
    EXPECT_FALSE(id->showsHelpText());
    const int withText = countNear(renderWidget(id), silver, 8);
    EXPECT_GT(withHint, withText + 30);
}

// Focus empties HelpText() itself and does not merely hide the hint. What returns on leaving is
// the text given to setHelpText.
TEST_F(SkinEdits, FocusTakesTheHelpTextAwayAndLeavingRestoresTheSkinsDefault) {
    id->setHelpTextHandling(true);
    id->setHelpText(QStringLiteral("请输入账号"));  // what a skin sets
    id->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(id->HelpText().isEmpty());
    EXPECT_FALSE(id->showsHelpText());
    other->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(id->HelpText(), QStringLiteral("请输入账号"));
    EXPECT_TRUE(id->showsHelpText());
}

// The built-in hint shows at first but is not the default to restore. That default is empty here,
// so after one visit the hint stays away.
TEST_F(SkinEdits, WithoutASkinHelpTextLeavingLeavesNoHint) {
    id->setHelpTextHandling(true);
    EXPECT_TRUE(id->showsHelpText());
    id->setFocus();
    QApplication::processEvents();
    other->setFocus();
    QApplication::processEvents();
    EXPECT_TRUE(id->HelpText().isEmpty());
    EXPECT_FALSE(id->showsHelpText());
}

TEST_F(SkinEdits, FocusKeepsARememberedAccount) {
    id->setHelpTextHandling(true);
    id->setText(QStringLiteral("remembered"));
    id->setFocus();
    QApplication::processEvents();
    EXPECT_EQ(id->text(), QStringLiteral("remembered"));
}

// Qt passes a key press that a widget does not accept on to its parent. A count of 0 on the window
// therefore means the edit consumed the letters and both Enter keys.
TEST_F(SkinEdits, EnterAddsNothingAndGoesNowhere) {
    struct KeyCounter : QObject {
        int keys = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            if (e->type() == QEvent::KeyPress)
                ++keys;
            // Returning false lets the event continue, so counting does not change what the window
            // does with it.
            return false;
        }
    } counter;
    window.installEventFilter(&counter);
    id->setFocus();
    QTest::keyClicks(id, QStringLiteral("ab"));
    QTest::keyClick(id, Qt::Key_Return);
    QTest::keyClick(id, Qt::Key_Enter);
    EXPECT_EQ(id->text(), QStringLiteral("ab"));
    EXPECT_EQ(counter.keys, 0);
}

TEST(SkinEditsPassword, MasksEveryCharacterWithAStarAndHintsForThePassword) {
    TuPWEdit edit;
    EXPECT_EQ(edit.HelpText(), QStringLiteral("请输入密码"));
    edit.setText(QStringLiteral("s3cret"));
    EXPECT_EQ(edit.displayText(), QStringLiteral("******"));
    EXPECT_EQ(edit.text(), QStringLiteral("s3cret"));
}

// The text is centred in the height left after the font and a look-dependent allowance, 8 for the
// 3D look and 6 for the flat one. With a font height of 16, the top is (40 - 16 - 8) / 2 = 8, then
// (40 - 16 - 6) / 2 = 9.
TEST(SkinEditsCentring, TextTopFollowsHeightFontAndLook) {
    TuEdit edit;
    edit.resize(120, 40);
    const int fontHeight = QFontMetrics(edit.font()).height();
    EXPECT_EQ(edit.textTop(), (40 - fontHeight - 8) / 2);
    edit.setCtl3D(false);
    EXPECT_EQ(edit.textTop(), (40 - fontHeight - 6) / 2);
}

TEST(SkinTree, GroupsYellowActiveLimeInactiveRedSelectedBold) {
    TuTreeView tree;
    const auto group = tree.addGroupNode(QStringLiteral("电信区"));
    const auto active = tree.addServerNode(group, QStringLiteral("一区"), nullptr, true);
    const auto inactive = tree.addServerNode(group, QStringLiteral("二区"), nullptr, false);
    tree.selectNode(active);
    struct Expect {
        TuTreeView::NodeId node;
        QColor colour;
        bool bold;
    };
    for (const Expect& e : {Expect{group, QColor(0xFF, 0xFF, 0), false}, Expect{active, QColor(0, 0xFF, 0), true},
                            Expect{inactive, QColor(0xFF, 0, 0), false}}) {
        const QStyleOptionViewItem style = tree.nodeStyle(e.node);
        EXPECT_EQ(style.palette.color(QPalette::Text), e.colour);
        // The highlighted colour equals the normal one, so a selected server keeps its state
        // colour and only the bold font marks it.
        EXPECT_EQ(style.palette.color(QPalette::HighlightedText), e.colour);
        EXPECT_EQ(style.font.bold(), e.bold);
    }
    EXPECT_EQ(tree.parentNode(active), group);
    EXPECT_EQ(tree.selectedNode(), active);
}

TEST(SkinTree, PlayerCannotChangeTheSelectionWhileRefused) {
    TuTreeView tree;
    tree.resize(200, 200);
    const auto group = tree.addGroupNode(QStringLiteral("区"));
    const auto first = tree.addServerNode(group, QStringLiteral("一区"), nullptr, true);
    const auto second = tree.addServerNode(group, QStringLiteral("二区"), nullptr, true);
    tree.expandAll();
    tree.show();
    tree.selectNode(first);
    bool allowed = false;
    int changes = 0;
    // The callback reads the variable by reference, so setting it to true later lets the same
    // click through.
    tree.setChangeAllowed([&] { return allowed; });
    QObject::connect(&tree, &TuTreeView::nodeChanged, [&] { ++changes; });
    // The item has a usable rectangle only because its group is expanded; the point is in viewport
    // coordinates, as the clicks and nodeAt need.
    const QPoint secondPos = tree.visualItemRect(tree.topLevelItem(0)->child(1)).center();
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, secondPos);
    EXPECT_EQ(tree.selectedNode(), first);
    EXPECT_EQ(changes, 0);
    allowed = true;
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, secondPos);
    EXPECT_EQ(tree.selectedNode(), second);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tree.nodeAt(secondPos), second);
}

TEST(SkinResolutionCombobox, FlatLookDrawsBorderAndDropPictureThreeDimensionalDoesNot) {
    TuResolutionCombobox combo;
    combo.resize(120, 24);
    QImage button(17, 22, QImage::Format_ARGB32);
    button.fill(QColor(0x12, 0x34, 0x56));
    combo.setButtonPicture(ControlPicture::fromImage(button));
    const QColor border = TuResolutionCombobox::borderColor();
    combo.setCtl3D(true);
    QImage threeD = renderWidget(&combo);
    EXPECT_NE(threeD.pixelColor(50, 0), border);
    EXPECT_EQ(countNear(threeD, QColor(0x12, 0x34, 0x56), 0), 0);
    combo.setCtl3D(false);
    QImage flat = renderWidget(&combo);
    EXPECT_EQ(flat.pixelColor(50, 0), border);
    EXPECT_EQ(flat.pixelColor(0, 12), border);
    // x = 110 is ten columns from the right edge, inside the 17 wide picture drawn there.
    EXPECT_EQ(flat.pixelColor(120 - 10, 12), QColor(0x12, 0x34, 0x56));
}

TEST(SkinColors, ValuesNamesAndSystemColours) {
    EXPECT_EQ(colorFromValue(0x0000FF), QColor(255, 0, 0));  // the value keeps red in the low byte
    // Blue is the high byte: 0xB9885A splits into blue B9, green 88 and red 5A.
    EXPECT_EQ(colorFromValue(0x00B9885A), QColor(0x5A, 0x88, 0xB9));
    // The top byte FF selects the system colours and the low byte 0F picks the button face.
    EXPECT_EQ(colorFromValue(qint64(0xFF00000F)), systemColor(SystemColor::BtnFace));
    EXPECT_EQ(colorFromValue(-16777201), systemColor(SystemColor::BtnFace));  // the same value read as signed
    EXPECT_FALSE(colorFromValue(0x1FFFFFFF).isValid());
    EXPECT_EQ(colorFromName(QStringLiteral("clLime")), QColor(0, 255, 0));
    // Names match whatever their case.
    EXPECT_EQ(colorFromName(QStringLiteral("clbtnface")), systemColor(SystemColor::BtnFace));
    EXPECT_EQ(colorFromName(QStringLiteral("clHighlight")), systemColor(SystemColor::Highlight));
    EXPECT_FALSE(colorFromName(QStringLiteral("clNoSuchColour")).has_value());
}

TEST(SkinRegistry, CreatesMarkedControlsAndRefusesUnknownClasses) {
    QWidget parent;
    const ControlRegistry& registry = ControlRegistry::standard();
    for (const char* name : {"TuStartBtton", "TuTreeView", "TuIDEdit", "TPanel", "TShape", "TBevel", "TImage"}) {
        QWidget* widget = registry.create(QString::fromLatin1(name), &parent);
        ASSERT_NE(widget, nullptr) << name;
        EXPECT_EQ(skinClassName(widget), QString::fromLatin1(name));
        EXPECT_EQ(widget->parentWidget(), &parent);
    }
    EXPECT_FALSE(registry.isRegistered(QStringLiteral("TNoSuchControl")));
    EXPECT_EQ(registry.create(QStringLiteral("TNoSuchControl"), &parent), nullptr);
    // The search finds one, since the loop created a single TuIDEdit under this parent.
    EXPECT_EQ(skinComponentsOfClass(&parent, QStringLiteral("TuIDEdit")).size(), 1);
}
