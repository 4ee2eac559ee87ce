// The game settings dialog and the client folder dialog, driven offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "ui/dialogs/frm_sel_path.h"
#include "ui/dialogs/frm_setting.h"

using oru::common::DisplaySettings;
using oru::platform::DisplayMode;
using oru::ui::TFrmSetting;

namespace {

// Drives both dialogs through their own widgets: values go in through the constructor or a setter,
// buttons are clicked, and the outcome is read from the accessors and result(). The dialogs are
// not shown and no event loop runs, since click() and sendEvent() call their handlers before
// returning. In the settings dialog the mode list fixes the size choices, LoadConfig fills the
// widgets, and OK moves them into options(). In the folder dialog either button may set
// clientFolder() and accept.
TEST(TFrmSetting, ScreenSizesFromTheDisplayModes) {
    struct Case {
        const char* name;
        QList<DisplayMode> modes;
        QStringList expected;
    };
    // The first row shows that sizes are ordered as numbers: as text, 1280x1024 would come before
    // 1280x720 and 800x600 would be last. Colour depth plays no part, so 1920x1080 at 32 and at 16
    // bits gives one entry. When nothing is left after dropping the narrow modes, a fixed pair of
    // sizes is returned instead of an empty list.
    const QList<Case> cases = {
        {"sorted by width then height, repeats and narrow modes dropped",
         {{1920, 1080, 32},
          {800, 600, 32},
          {1280, 1024, 32},
          {1280, 720, 16},
          {1920, 1080, 16},
          {640, 480, 32},
          {1280, 1024, 32}},
         {"800x600", "1280x720", "1280x1024", "1920x1080"}},
        {"only 640 wide or less", {{640, 480, 32}, {320, 200, 8}}, {"800x600", "1024x768"}},
        {"no modes at all", {}, {"800x600", "1024x768"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TFrmSetting::ScreenSizeList(c.modes), c.expected) << c.name;
}

TEST(TFrmSetting, LoadConfigSelectsTheWindowSizeOrItsFallbacks) {
    TFrmSetting dialog({{800, 600, 32}, {1024, 768, 32}, {1280, 720, 32}});
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("游戏设置"));
    EXPECT_EQ(dialog.size(), QSize(258, 169));
    DisplaySettings options;
    options.fullScreen = true;
    options.waitVBlank = false;
    options.accel3D = true;
    options.gameWidth = 1280;
    options.gameHeight = 720;
    dialog.LoadConfig(options);
    // The box means windowed, the inverse of fullScreen.
    EXPECT_FALSE(dialog.chkWindow->isChecked());
    EXPECT_FALSE(dialog.chkVBlank->isChecked());
    EXPECT_TRUE(dialog.chk3D->isChecked());
    EXPECT_TRUE(dialog.chkMainI->isChecked());
    // Checked and disabled: the player cannot change it, so OK has one possible outcome for
    // classicInterface.
    EXPECT_FALSE(dialog.chkMainI->isEnabled());
    EXPECT_EQ(dialog.cbbScreenSize->currentText(), QStringLiteral("1280x720"));

    // The height stays 720, so 1600x720 is looked up and not found. The choice falls to 1024x768,
    // the second entry here, which shows that the fallback is not simply the first one.
    options.gameWidth = 1600;
    dialog.LoadConfig(options);
    EXPECT_EQ(dialog.cbbScreenSize->currentText(), QStringLiteral("1024x768"));

    // Without 1024x768 in the list either, the first entry is taken.
    TFrmSetting wide({{1920, 1080, 32}, {2560, 1440, 32}});
    wide.LoadConfig(options);
    EXPECT_EQ(wide.cbbScreenSize->currentText(), QStringLiteral("1920x1080"));
}

TEST(TFrmSetting, OnlyOkTakesTheValuesBack) {
    TFrmSetting dialog({{1024, 768, 32}, {1366, 768, 32}});
    DisplaySettings before;
    before.classicInterface = true;
    dialog.LoadConfig(before);
    dialog.chkWindow->setChecked(false);
    dialog.chkVBlank->setChecked(false);
    dialog.chk3D->setChecked(false);
    dialog.cbbScreenSize->setCurrentText(QStringLiteral("1366x768"));

    dialog.BitBtn2->click();  // Cancel
    // Cancel leaves options() as LoadConfig stored them, although the widgets already show the
    // edits.
    DisplaySettings after = dialog.options();
    EXPECT_TRUE(after.classicInterface);
    EXPECT_FALSE(after.fullScreen);
    EXPECT_TRUE(after.waitVBlank);
    EXPECT_EQ(after.gameWidth, 1024);

    // The edits survived Cancel in the widgets, so OK now takes them, splitting 1366x768 into
    // width and height.
    dialog.BitBtn1->click();  // OK
    after = dialog.options();
    EXPECT_FALSE(after.classicInterface) << "the classic box is always checked";
    EXPECT_TRUE(after.fullScreen);
    EXPECT_FALSE(after.waitVBlank);
    EXPECT_FALSE(after.accel3D);
    EXPECT_EQ(after.gameWidth, 1366);
    EXPECT_EQ(after.gameHeight, 768);
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

TEST(TFrmSetting, HomePathLinkTurnsBlueWhileHovered) {
    TFrmSetting dialog({});
    // sendEvent does not take ownership, so the events may live on the stack; postEvent would
    // delete them.
    QEvent enter(QEvent::Enter);
    QCoreApplication::sendEvent(dialog.LabHomePath, &enter);
    EXPECT_EQ(dialog.LabHomePath->palette().color(QPalette::WindowText), QColor(Qt::blue));
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(dialog.LabHomePath, &leave);
    EXPECT_EQ(dialog.LabHomePath->palette().color(QPalette::WindowText), QColor(Qt::black));
    EXPECT_TRUE(dialog.LabHomePath->font().underline());
}

TEST(TFrmSelPath, DefaultOrChosenClientFolder) {
    oru::ui::TFrmSelPath dialog(7);
    EXPECT_EQ(dialog.windowTitle(), QStringLiteral("游戏目录选择"));
    dialog.setDefaultFolder(QStringLiteral("/games/"));
    dialog.directButton->click();
    EXPECT_EQ(dialog.clientFolder(), QStringLiteral("/games/GameClient7"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);

    QString askedTitle;
    QString answer;
    // Stands in for the folder picker. It captures answer by reference, so assigning answer later
    // changes what the next click gets; while it is still null, the click counts as cancelled.
    dialog.setFolderChooser([&](QWidget*, const QString& title, const QString&) {
        askedTitle = title;
        return answer;
    });
    // The first button left Accepted behind. Without this reset the check after the cancelled
    // choice could not tell whether that click had accepted the dialog.
    dialog.setResult(QDialog::Rejected);
    dialog.customButton->click();  // cancelled: nothing changes, the dialog stays
    EXPECT_EQ(askedTitle, QStringLiteral("请选择下载客户端的目录"));
    EXPECT_EQ(dialog.clientFolder(), QStringLiteral("/games/GameClient7"));
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
    answer = QStringLiteral("/data/client");
    dialog.customButton->click();
    EXPECT_EQ(dialog.clientFolder(), QStringLiteral("/data/client"));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
}

}  // namespace
