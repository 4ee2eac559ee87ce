// The skinned main window and the splash window: loading, binding, layer, timer, moving.
#include <gtest/gtest.h>

#include <QApplication>
#include <QBuffer>
#include <QTest>

#include "recording_binding.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_lable.h"
#include "ui/controls/tu_start_btton.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"
#include "ui/skin/skin_picture.h"
#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

using namespace oru::ui;
using oru::ui::testing::RecordingBinding;
using oru::ui::testing::RecordingSplashHost;

namespace {

// blockFromTree encodes with this password and load uses it by default, so a block decodes unless
// a test passes load a different one.
const QString kPassword = QStringLiteral("test-skin-password");

// Turns a component tree into the encoded block that MainFormSetup takes. The checks here are
// EXPECT and not ASSERT because a googletest ASSERT can only stand in a function returning void.
QByteArray blockFromTree(const SkinComponent& tree) {
    const QByteArray stream = writeFormStream(tree);
    EXPECT_FALSE(stream.isEmpty());
    return encodeSkinBlock(stream, kPassword, QByteArray(8, '\x5A')).value();
}

// Goes through blockFromTree after parsing. A text that does not parse is reported with the
// parser's error and gives an empty array, so the test runs on with an empty block and the printed
// error tells the cause.
QByteArray blockFromText(const QByteArray& text) {
    SkinTextError error;
    const auto tree = parseSkinText(text, &error);
    EXPECT_TRUE(tree.has_value()) << error.toString().toStdString();
    return tree ? blockFromTree(*tree) : QByteArray();
}

// A skin picture property value holding a PNG.
SkinValue pictureValue(const QImage& image) {
    QByteArray png;
    // The buffer writes straight into png, so the array holds the whole file once save returns and
    // can be wrapped as the property value.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return SkinValue::fromBinary(encodeSkinPicture("TPngImage", png, false));
}

// A 100 x 60 form in fuchsia, the colour key, holding one picture at `at`.
SkinComponent keyedFormWithImage(const QImage& pixels, QPoint at) {
    SkinComponent root;
    root.className = "TMainForm";
    root.name = "MainForm";
    root.properties = {{"ClientWidth", SkinValue::fromInt(100)},
                       {"ClientHeight", SkinValue::fromInt(60)},
                       {"Color", SkinValue::fromIdent("clFuchsia")},
                       {"TransparentColor", SkinValue::fromBool(true)},
                       {"TransparentColorValue", SkinValue::fromIdent("clFuchsia")}};
    SkinComponent image;
    image.className = "TuImage";
    image.name = "Back";
    // The control takes the size of the image, so one image pixel covers one pixel of the form.
    // Image pixel (15, 10) of a picture placed at (20, 30) is therefore looked up at (35, 40) in
    // the layer tests.
    image.properties = {{"Left", SkinValue::fromInt(at.x())},
                        {"Top", SkinValue::fromInt(at.y())},
                        {"Width", SkinValue::fromInt(pixels.width())},
                        {"Height", SkinValue::fromInt(pixels.height())},
                        {"Picture.Data", pictureValue(pixels)}};
    root.children = {image};
    return root;
}

// Keeps the splash alive for the length of a test; form is a plain pointer that this struct never
// deletes. Returning a Loaded by value moves the unique_ptr without moving the window it points
// to, so form stays usable.
struct Loaded {
    std::unique_ptr<TSplashForm_Login_RarU2> splash;
    TMainForm* form = nullptr;

    // Uses findChild, which searches nested children too and gives null when no child has both the
    // name and the type. That is how Status3 is found inside Box, and how a test proves that a
    // control was left out.
    template <typename T = QWidget>
    T* find(const QString& name) const {
        return form->findChild<T*>(name);
    }
};

Loaded load(const QByteArray& block, RecordingBinding* target, bool display32 = true, RecordingSplashHost* host = nullptr,
            const QString& password = kPassword) {
    Loaded loaded;
    // The splash has to exist first because the form's constructor takes it. The tests look at the
    // components and the recorded calls as soon as load returns, with no event loop in between, so
    // the constructor has to do the loading and binding itself.
    loaded.splash = std::make_unique<TSplashForm_Login_RarU2>(host);
    MainFormSetup setup;
    setup.skinBlock = block;
    setup.codec.skinPassword = password;
    setup.target = target;
    setup.display32 = display32;
    loaded.form = new TMainForm(setup, loaded.splash.get());
    return loaded;
}

// The order of the objects matters, as the expected call list follows it. Some classes appear more
// than once, and Status3 sits inside a panel, to show that repeated and nested controls are
// reached. Captions, positions and list items start out filled so that a test can see them being
// cleared.
const QByteArray kBindingSkin = R"(object MainForm: TMainForm
  ClientWidth = 600
  ClientHeight = 300
  object Status1: TuInfLable
    Caption = 'one'
  end
  object Start1: TuStartBtton
  end
  object Web: TuWebBrowser
  end
  object Status2: TuInfLable
    Caption = 'two'
  end
  object Start2: TuStartBtton
  end
  object QQ: TuQQBtton
  end
  object WeiXin: TuWeiXinBtton
  end
  object Register: TuRegisterButton
  end
  object GetBack: TuGetBackPassButton
  end
  object ChangePass: TuChangePassButton
  end
  object Config: TuConfigButton
  end
  object Plain: TuEdit
  end
  object Account: TuIDEdit
  end
  object Password: TuPWEdit
  end
  object Cur: TuCurProgressBar
    Max = 50
    Position = 20
  end
  object All: TuAllProgressBar
    Max = 80
    Position = 10
  end
  object Tree: TuTreeView
    Left = 10
    Top = 10
    Width = 200
    Height = 200
  end
  object Servers: TuServerCombobox
    Items.Strings = ('a' 'b')
  end
  object Resolutions: TuResolutionCombobox
    Items.Strings = ('800x600' '1024x768')
  end
  object Phone: TuPhoneBtn
    Caption = '获取验证码'
  end
  object Toggle: TLoginExchange
  end
  object Box: TPanel
    object Status3: TuInfLable
      Caption = 'three'
    end
  end
end
)";

}  // namespace

TEST(MainFormBinding, EveryControlOfAClassIsPreparedAndTheLastOneIsKept) {
    RecordingBinding target;
    Loaded loaded = load(blockFromText(kBindingSkin), &target);
    // Calls come in skin order: Web falls between Status1 and Status2, and Status3 comes last
    // because Box does. Start buttons, Config, Plain and Servers are in the skin but cause no bind
    // call. setMainWindow and Open follow once all the controls are bound.
    const QStringList expected = {
        "bindInfLable:Status1", "bindWebBrowser:Web",  "bindInfLable:Status2",      "bindEditID:Account",
        "bindEditPW:Password",  "bindCurProgressBar:Cur", "bindAllProgressBar:All", "bindTreeView:Tree",
        "bindResolutionCombobox:Resolutions", "bindPhoneBtn:Phone", "bindLoginExchange:Toggle",
        "bindInfLable:Status3", "setMainWindow",        "Open"};
    EXPECT_EQ(target.calls, expected);
    // Three labels were bound in turn, and the target is left with the last, the one nested in
    // Box.
    EXPECT_EQ(target.infLable, loaded.find<TuInfLable>("Status3"));
    EXPECT_EQ(target.mainWindow, loaded.form);
    EXPECT_TRUE(loaded.form->SkinLoaded());

    // Preparation is not limited to the control that is kept: the captions 'one', 'two' and
    // 'three' are all blanked.
    for (const char* name : {"Status1", "Status2", "Status3"})
        EXPECT_TRUE(loaded.find<TuInfLable>(name)->text().isEmpty()) << name;
    for (const char* name : {"Start1", "Start2", "QQ", "WeiXin", "Register", "GetBack", "ChangePass"})
        EXPECT_FALSE(loaded.find(name)->isEnabled()) << name;
    EXPECT_TRUE(loaded.find("Config")->isEnabled());
    // The skin gave these bars 20 of 50 and 10 of 80, so the zeros show a reset. In Qt a bar whose
    // minimum and maximum are both 0 is drawn as a busy indicator.
    for (const char* name : {"Cur", "All"}) {
        auto* bar = loaded.find<QProgressBar>(name);
        EXPECT_EQ(bar->minimum(), 0);
        EXPECT_EQ(bar->maximum(), 0);
        EXPECT_EQ(bar->value(), 0);
    }
    // The skin's own entries, such as 'a' and 'b', are dropped, which leaves the lists empty for
    // real ones.
    EXPECT_EQ(loaded.find<QComboBox>("Servers")->count(), 0);
    EXPECT_EQ(loaded.find<QComboBox>("Resolutions")->count(), 0);
    EXPECT_EQ(loaded.find("Phone")->toolTip(), QStringLiteral("获取验证码"));
}

TEST(MainFormBinding, AttachedEventsReachTheController) {
    RecordingBinding target;
    Loaded loaded = load(blockFromText(kBindingSkin), &target);
    loaded.splash->show();
    // Drops the calls recorded while loading, so the final comparison covers only what the events
    // below cause.
    target.calls.clear();

    auto* tree = loaded.find<TuTreeView>("Tree");
    const auto group = tree->addGroupNode(QStringLiteral("区"));
    tree->addServerNode(group, QStringLiteral("一区"), nullptr, true);
    // A server row has no rectangle while its group is collapsed, so the click position can only
    // be taken after expanding.
    tree->expandAll();
    const QPoint serverPos = tree->visualItemRect(tree->topLevelItem(0)->child(0)).center();
    target.checkVer = true;  // the start-up check refuses a change of server
    // This click is still reported as TreeMouseDown but selects nothing. That is why the expected
    // list holds two TreeMouseDown entries and a single TreeChangeNode, which belongs to the
    // second click.
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, serverPos);
    EXPECT_EQ(tree->selectedNode(), TuTreeView::kNoNode);
    target.checkVer = false;
    QTest::mouseClick(tree->viewport(), Qt::LeftButton, {}, serverPos);
    EXPECT_EQ(tree->selectedNode(), 1);

    auto* servers = loaded.find<TuServerCombobox>("Servers");
    // The first item added to an empty combo box becomes the current one, so the index goes from
    // -1 to 0 and the change event fires without a click. This relies on the skin's own items
    // having been cleared at load.
    servers->addItem(QStringLiteral("一区"), nullptr);
    auto* resolutions = loaded.find<TuResolutionCombobox>("Resolutions");
    resolutions->addItem(QStringLiteral("1024x768"));
    QTest::mouseClick(loaded.find("Phone"), Qt::LeftButton);

    EXPECT_EQ(target.calls, (QStringList{"TreeMouseDown:Tree", "TreeMouseDown:Tree", "TreeChangeNode:Tree",
                                         "ServerComboboxChange:Servers", "ResolutionComboboxChange:Resolutions",
                                         "PhoneLbMouseDown:Phone"}));
}

TEST(MainFormBinding, SkinImagesMoveToTheLayerOnlyOnA32BitDisplayWithTheColourKey) {
    struct Case {
        bool display32;
        bool transparentColor;
        bool visible;
        bool onLayer;
    };
    // The first case meets all three conditions, and each other case turns off exactly one, so a
    // failure points to the condition that was ignored.
    for (const Case& c : {Case{true, true, true, true}, Case{false, true, true, false},
                          Case{true, false, true, false}, Case{true, true, false, false}}) {
        SCOPED_TRACE(::testing::Message() << c.display32 << c.transparentColor << c.visible);
        SkinComponent root;
        root.className = "TMainForm";
        root.name = "MainForm";
        root.properties = {{"TransparentColor", SkinValue::fromBool(c.transparentColor)}};
        SkinComponent image;
        image.className = "TuImage";
        image.name = "Picture";
        QImage pixels(10, 10, QImage::Format_ARGB32);
        pixels.fill(Qt::red);
        image.properties = {{"Visible", SkinValue::fromBool(c.visible)}, {"Picture.Data", pictureValue(pixels)}};
        root.children = {image};
        Loaded loaded = load(blockFromTree(root), nullptr, c.display32);
        auto* picture = loaded.find<TuImage>("Picture");
        ASSERT_NE(picture, nullptr);
        // A picture that went to the layer carries the tag 9999. Its control is hidden as well,
        // since the layer now draws it.
        EXPECT_EQ(picture->Tag() == 9999, c.onLayer);
        // The splash is not shown in this test, so isVisible would be false in every case;
        // isHidden reads the control's own state. In the last case the control is hidden by the
        // skin alone and has no tag.
        EXPECT_EQ(picture->isHidden(), !c.visible || c.onLayer);
    }
}

TEST(MainFormLoading, WrongPasswordGivesAnEmptyButWorkingWindow) {
    RecordingBinding target;
    Loaded loaded = load(blockFromText(kBindingSkin), &target, true, nullptr, QStringLiteral("not the password"));
    EXPECT_TRUE(loaded.form->components().isEmpty());
    // SkinLoaded tells that loading is over, not that it worked: here it is true while loadError
    // holds a message.
    EXPECT_TRUE(loaded.form->SkinLoaded());
    EXPECT_FALSE(loaded.form->loadError().isEmpty());
    // With no components there are no bind calls, yet the target still gets its window and is
    // opened.
    EXPECT_EQ(target.calls, (QStringList{"setMainWindow", "Open"}));
    // No size could be read from the skin, so both windows have the built-in 867 x 461.
    EXPECT_EQ(loaded.form->size(), QSize(867, 461));
    EXPECT_EQ(loaded.splash->size(), QSize(867, 461));
    loaded.splash->show();
    EXPECT_TRUE(loaded.form->isVisible());
    EXPECT_TRUE(loaded.form->surfaceTransparent());
}

TEST(MainFormLoading, UnknownPropertiesAndUnregisteredClassesAreLeftOut) {
    // Each bad entry has good ones after it. Caption and Top follow the unknown Bogus, and Last
    // follows the unknown class, so the test fails if reading stops at the first thing it does not
    // know.
    const QByteArray skin = R"(object MainForm: TMainForm
  EmbeddedFiles = <
    item
      FileName = 'a.dat'
      Path = 'data'
      ZLib = True
      Replace = False
    end>
  object First: TuLable
    Left = 5
    Bogus = 12
    Caption = 'kept'
    Top = 7
  end
  object Strange: TNoSuchControl
    Left = 1
    object Inner: TuLable
      Caption = 'gone'
    end
  end
  object Last: TuStartBtton
    Caption = '开始游戏'
  end
end
)";
    Loaded loaded = load(blockFromText(skin), nullptr);
    auto* first = loaded.find<TuLable>("First");
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->text(), QStringLiteral("kept"));
    EXPECT_EQ(first->pos(), QPoint(5, 7));
    // Inner is of a known class but goes with its parent, so leaving out a control leaves out its
    // whole subtree.
    EXPECT_EQ(loaded.find("Inner"), nullptr);
    ASSERT_NE(loaded.find<TuStartBtton>("Last"), nullptr);
    EXPECT_EQ(loaded.find<TuStartBtton>("Last")->text(), QStringLiteral("开始游戏"));
    QStringList classes;
    for (QWidget* w : loaded.form->components())
        classes << skinClassName(w);
    EXPECT_EQ(classes, (QStringList{"TuLable", "TuStartBtton"}));
    ASSERT_EQ(loaded.form->EmbeddedFiles().size(), 1);
    EXPECT_EQ(loaded.form->EmbeddedFiles()[0].FileName, QStringLiteral("a.dat"));
    EXPECT_TRUE(loaded.form->EmbeddedFiles()[0].ZLib);
}

TEST(SplashLayer, DrawsHiddenImagesWithTheColourKeyTransparent) {
    QImage pixels(40, 20, QImage::Format_ARGB32);
    pixels.fill(QColor(255, 0, 255));
    // Draws a green line in row 10 from x = 10 to 29 and leaves the rest in the key colour, so one
    // picture gives both an opaque and a see-through sample.
    for (int x = 10; x < 30; ++x)
        pixels.setPixelColor(x, 10, QColor(10, 200, 30));
    Loaded loaded = load(blockFromTree(keyedFormWithImage(pixels, QPoint(20, 30))), nullptr);
    const QImage layer = loaded.splash->layer().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(layer.size(), QSize(100, 60));
    EXPECT_EQ(layer.pixelColor(20 + 15, 30 + 10), QColor(10, 200, 30));
    EXPECT_EQ(qAlpha(layer.pixel(20 + 2, 30 + 2)), 0);  // the key colour
    EXPECT_EQ(qAlpha(layer.pixel(5, 5)), 0);  // outside every picture
    // The rendered window must show the same two results as the layer, so the hole is not filled
    // in when the window is composed.
    const QImage seen = loaded.splash->render().convertToFormat(QImage::Format_ARGB32);
    EXPECT_EQ(seen.pixelColor(20 + 15, 30 + 10), QColor(10, 200, 30));
    EXPECT_EQ(qAlpha(seen.pixel(20 + 2, 30 + 2)), 0);
}

// A picture covering the whole window is the layer's start; later pictures are drawn over it, and the control's own
// picture keeps its colour key.
TEST(SplashLayer, StartsFromAPictureCoveringTheWindow) {
    QImage back(100, 60, QImage::Format_ARGB32);
    back.fill(QColor(30, 40, 50));
    // Ten key-coloured pixels in the top row make a hole in the background itself, which is
    // sampled at (5, 0).
    for (int x = 0; x < 10; ++x)
        back.setPixelColor(x, 0, QColor(255, 0, 255));
    QImage front(40, 20, QImage::Format_ARGB32);
    front.fill(QColor(255, 0, 255));
    front.setPixelColor(15, 10, QColor(10, 200, 30));
    SkinComponent tree = keyedFormWithImage(back, QPoint(0, 0));
    // Only the child of this second form is used; its root is thrown away. The child gets a new
    // name because the helper calls every picture Back, and the lookup below must find the
    // background.
    SkinComponent over = keyedFormWithImage(front, QPoint(20, 30)).children.front();
    over.name = "Front";
    tree.children.append(over);
    Loaded loaded = load(blockFromTree(tree), nullptr);

    const QImage layer = loaded.splash->layer().convertToFormat(QImage::Format_ARGB32);
    ASSERT_EQ(layer.size(), QSize(100, 60));
    EXPECT_EQ(qAlpha(layer.pixel(5, 0)), 0);  // the background's key colour
    EXPECT_EQ(layer.pixelColor(5, 5), QColor(30, 40, 50));
    EXPECT_EQ(layer.pixelColor(20 + 15, 30 + 10), QColor(10, 200, 30));
    EXPECT_EQ(layer.pixelColor(20 + 2, 30 + 2), QColor(30, 40, 50));  // under the front picture's key colour
    const auto* background = loaded.find<TuImage>(QStringLiteral("Back"));
    ASSERT_NE(background, nullptr);
    // The hole was cut in the layer's copy; the picture held by the control still has its fuchsia
    // pixel.
    EXPECT_EQ(background->picture().image().pixelColor(5, 0), QColor(255, 0, 255));
}

TEST(SplashWindow, TakesTheTitleAndMovesWithTheMainWindowAsOne) {
    RecordingSplashHost host;
    Loaded loaded = load(blockFromText("object MainForm: TMainForm\n  Color = clFuchsia\n  TransparentColor = True\n"
                                       "  TransparentColorValue = clFuchsia\nend\n"),
                         nullptr, true, &host);
    // The skin text sets no caption, so the title has to come from the host.
    EXPECT_EQ(loaded.splash->windowTitle(), QStringLiteral("测试区"));
    loaded.splash->show();
    // The start position is read only once the window is on screen, because the window system may
    // place it while showing it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.splash.get(), 5000));
    const QPoint start = loaded.splash->pos();
    // A press on the see-through surface moves both windows (the window system's move when it offers one).
    QTest::mousePress(loaded.form, Qt::LeftButton, {}, QPoint(400, 200));
    QTest::mouseMove(loaded.form, QPoint(430, 220));
    QTest::mouseRelease(loaded.form, Qt::LeftButton, {}, QPoint(430, 220));
    // The drag goes from (400, 200) to (430, 220), so the splash must move by (30, 20).
    EXPECT_EQ(loaded.splash->pos(), start + QPoint(30, 20));
    // The form's position is relative to the splash, so staying at (0, 0) means that it moved
    // along with it.
    EXPECT_EQ(loaded.form->pos(), QPoint(0, 0));
}

TEST(SplashWindow, OpaqueSurfaceTakesNoClicks) {
    // The surface colour differs from the key colour here, so the surface is not see-through. The
    // same drag as in the test above must then leave the window where it was.
    Loaded loaded = load(blockFromText("object MainForm: TMainForm\n  Color = clNavy\n  TransparentColor = True\n"
                                       "  TransparentColorValue = clFuchsia\nend\n"),
                         nullptr);
    loaded.splash->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(loaded.splash.get(), 5000));
    const QPoint start = loaded.splash->pos();
    QTest::mousePress(loaded.form, Qt::LeftButton, {}, QPoint(400, 200));
    QTest::mouseMove(loaded.form, QPoint(430, 220));
    QTest::mouseRelease(loaded.form, Qt::LeftButton, {}, QPoint(430, 220));
    EXPECT_EQ(loaded.splash->pos(), start);
}

TEST(SplashWindow, TimerPrunesEndedProcessesAndConnectsThePendingServer) {
    RecordingSplashHost host;
    host.maxClient = 2;
    host.processes = {"11", "12", "13"};
    host.active = {"12"};
    TSplashForm_Login_RarU2 splash(&host);
    EXPECT_EQ(splash.timer()->interval(), 1000);
    EXPECT_TRUE(splash.timer()->isActive());
    // Calls the handler directly, so the test does not have to wait for the one-second interval.
    splash.TimerTimer();
    EXPECT_EQ(host.processes, QStringList{"12"});
    // Closing runs from the end of the list to the front, 13 before 11, so removing an entry does
    // not shift those still to be visited.
    EXPECT_EQ(host.closed, (QStringList{"13", "11"}));
    EXPECT_TRUE(splash.isVisible());  // fewer than MaxClient left: the window comes back
    EXPECT_TRUE(host.connected.isEmpty());

    // A filled tree asks for a connection: the next tick connects its selected server, once.
    TuTreeView tree;
    const auto group = tree.addGroupNode(QStringLiteral("区"));
    const auto server = tree.addServerNode(group, QStringLiteral("一区"), nullptr, true);
    tree.selectNode(server);
    host.tree = &tree;
    host.connectPending = true;
    splash.TimerTimer();
    // The first tick cleared connectPending, so this one must not connect again; the list below
    // therefore holds the server once.
    splash.TimerTimer();
    EXPECT_EQ(host.connected, QList<int>{server});
    EXPECT_FALSE(host.connectPending);

    // Without a tree the flag is still taken, and nothing is connected.
    host.tree = nullptr;
    host.connectPending = true;
    splash.TimerTimer();
    EXPECT_FALSE(host.connectPending);
    EXPECT_EQ(host.connected.size(), 1);
}

TEST(SplashWindow, ProcessesStillRunningKeepTheWindowAsItIs) {
    RecordingSplashHost host;
    host.maxClient = 1;
    // Of these two only 21 is active, so one is left after the tick. The splash was never shown,
    // so it would be visible below only if the tick had shown it.
    host.processes = {"21", "22"};
    host.active = {"21"};
    TSplashForm_Login_RarU2 splash(&host);
    splash.TimerTimer();
    EXPECT_EQ(host.processes, QStringList{"21"});
    EXPECT_FALSE(splash.isVisible());  // one left, not fewer than MaxClient
}

TEST(SplashFirstFrame, ShowsTheKeptPictureUntilTheSkinIsBuiltThenHandsOverTheSkinsOwnFrameOnce) {
    TSplashForm_Login_RarU2 splash(nullptr);
    splash.setDisplay32(true);
    splash.showFirstFrame(QImage());  // nothing kept: nothing shown yet
    EXPECT_FALSE(splash.isVisible());

    QImage kept(100, 60, QImage::Format_ARGB32_Premultiplied);
    kept.fill(QColor(200, 10, 10));
    splash.showFirstFrame(kept);
    ASSERT_TRUE(splash.isVisible());
    EXPECT_TRUE(splash.showingFirstFrame());
    EXPECT_EQ(splash.size(), QSize(100, 60));
    EXPECT_EQ(splash.grab().toImage().pixelColor(50, 30), QColor(200, 10, 10));

    QList<QImage> handedOver;
    // Collects every frame handed over, so the size of the list counts the deliveries.
    splash.setFirstFrameSink([&handedOver](const QImage& frame) { handedOver << frame; });
    QImage pixels(100, 60, QImage::Format_ARGB32);
    // Has the size of the kept picture but another colour, so a sample at (50, 30) tells which of
    // the two is on screen.
    pixels.fill(QColor(10, 200, 30));
    MainFormSetup setup;
    setup.skinBlock = blockFromTree(keyedFormWithImage(pixels, QPoint(0, 0)));
    setup.codec.skinPassword = kPassword;
    setup.display32 = true;
    new TMainForm(setup, &splash);

    EXPECT_FALSE(splash.showingFirstFrame());
    // The frame may arrive only after the constructor has returned, so this runs the event loop
    // until it does, for at most five seconds.
    QTRY_COMPARE_WITH_TIMEOUT(handedOver.size(), 1, 5000);
    EXPECT_EQ(handedOver.first().size(), QSize(100, 60));
    EXPECT_EQ(handedOver.first().pixelColor(50, 30), QColor(10, 200, 30));
    EXPECT_EQ(splash.grab().toImage().pixelColor(50, 30), QColor(10, 200, 30));
    // Painting again and letting events run gives a second delivery the chance to happen; the
    // count must stay at 1.
    splash.repaint();
    QTest::qWait(50);
    EXPECT_EQ(handedOver.size(), 1);
}
