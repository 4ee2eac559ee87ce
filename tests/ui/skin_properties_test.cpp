// Every property skins set, from one table: the control a skin creates takes the value as the stated widget state.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <functional>

#include "ui/controls/control_registry.h"
#include "ui/controls/framework_shape.h"
#include "ui/controls/skin_colors.h"
#include "ui/controls/t_check_image_button.h"
#include "ui/controls/tu_custom_form.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_image_button.h"
#include "ui/controls/tu_progress_bar.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_url_button.h"
#include "ui/controls/tu_web_browser.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_picture.h"
#include "ui/windows/skin_builder.h"

using namespace oru::ui;

namespace {

// A picture property value in the text form: a PNG of `size` in one colour.
QByteArray pictureText(QSize size) {
    // A new QImage has undefined pixels, so the fill below is what makes the picture the same on
    // each run.
    QImage image(size, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30));
    QByteArray png;
    // The buffer writes straight into png, so the encoded file is there once save() returns.
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    // The text form holds binary data as hex digits between braces. The PNG is first wrapped
    // together with its picture class name, and the hex covers that whole wrapper, not just the
    // PNG.
    return '{' + encodeSkinPicture("TPngImage", png, false).toHex().toUpper() + '}';
}

// The form a skin text describes, built as the main window builds its skin.
struct Built {
    // Owns the form, and with it the controls built onto it. The list below holds plain pointers,
    // so a Built has to stay alive for as long as its controls are looked at.
    std::unique_ptr<TuCustomForm> form = std::make_unique<TuCustomForm>();
    QList<QWidget*> controls;
    QStringList skipped;
};

// Parses the text and builds its controls onto a fresh form. The names of settings the builder did
// not apply come back in skipped, which the tests use to tell an accepted property from one that
// was passed over.
Built buildText(const QByteArray& text) {
    SkinTextError error;
    const auto tree = parseSkinText(text, &error);
    EXPECT_TRUE(tree.has_value()) << error.toString().toStdString() << "\n" << text.toStdString();
    Built built;
    // A text that does not parse has already been reported above together with its source. The
    // empty result has no controls, so callers that look for the first one stop at their null
    // check.
    if (!tree)
        return built;
    SkinBuilder builder(ControlRegistry::standard(), nullptr);
    built.controls = builder.build(*tree, built.form.get());
    // Read after build(), which is the step that fills the list.
    built.skipped = builder.skipped();
    return built;
}

// One control of `className` with `properties` (lines of the text form), under a 200 x 100 form.
Built build(const char* className, const QByteArray& properties) {
    // The tested control is always named Control, and it is the first entry in the built controls,
    // not the surrounding form. Even a TuForm under test is nested in the outer form. The fixed
    // parent size of 200 x 100 is what the alignment cases calculate with, and empty properties
    // simply leave a blank line.
    return buildText("object Form: TuForm\n  ClientWidth = 200\n  ClientHeight = 100\n  object Control: " +
                     QByteArray(className) + "\n" + properties + "\n  end\nend\n");
}

// T has to be a class the created control really has, since the cases use the result at once. It
// also needs Qt's meta object, both for the cast and for naming the expected class in the failure
// message.
template <typename T>
T* as(QWidget* widget) {
    auto* typed = qobject_cast<T*>(widget);
    EXPECT_NE(typed, nullptr) << "the control is not a " << T::staticMetaObject.className();
    return typed;
}

// One row of the table. The test builds the control with all the lines and then again without the
// last one, so the property under test has to fit on a single line, and the lines before it must
// build on their own.
struct PropertyCase {
    const char* className;
    // Lines of the text form; the last one sets the property under test, the ones before it prepare the control.
    QByteArray properties;
    // Called for both builds. It should look only at the state the last line sets, because it must
    // be true for the first build and, unless isDefault is set, false for the second.
    std::function<bool(QWidget*)> holds;
    bool isDefault = false;  // the expected state is also the control's own
};

QColor windowOf(QWidget* w) {
    // Gives the palette's colour whether or not it is painted. The label and panel cases therefore
    // ask for autoFillBackground() too, as Qt fills a child's background only with that switched
    // on.
    return w->palette().color(QPalette::Window);
}

// The colour cases need a value that is not the control's own. If a control were red from the
// start, the build without the property would pass as well and the case would fail.
const QColor kRed(255, 0, 0);

// Several rows pin down limits and conversions, not plain copies. Left = 99999 ends at 4096,
// AlphaBlendValue = 300 at 255 and Pen.Width = 500 at 100. Font.Size = 9 becomes 12 pixels, as 9 *
// 96 / 72 = 12. Font.Height = -20 gives exactly 20 pixels, while a positive 15 gives only 12.
// MaxLength = 0 leaves the edit at 32767, the widget's own default.
std::vector<PropertyCase> propertyCases() {
    // 7 x 5 has unequal sides, so a picture with width and height swapped would be noticed. The
    // same text serves all the picture rows in this table.
    const QByteArray picture = pictureText(QSize(7, 5));
    // The alignment rows follow from the 200 x 100 parent. A 20 high label at the bottom starts at
    // 100 - 20 = 80 and takes the full width, and a 30 wide one at the right starts at 200 - 30 =
    // 170. With alCustom the label keeps its Left of 9, which it also has without that line, so
    // the row is marked as default.
    return {
        // Bounds, alignment bands of the parent.
        {"TuLable", "Left = 5", [](QWidget* w) { return w->x() == 5; }},
        {"TuLable", "Top = 7", [](QWidget* w) { return w->y() == 7; }},
        {"TuLable", "Width = 120", [](QWidget* w) { return w->width() == 120; }},
        {"TuLable", "Height = 33", [](QWidget* w) { return w->height() == 33; }},
        {"TuLable", "Left = 99999", [](QWidget* w) { return w->x() == 4096; }},
        {"TuForm", "ClientWidth = 300", [](QWidget* w) { return w->width() == 300; }},
        {"TuForm", "ClientHeight = 150", [](QWidget* w) { return w->height() == 150; }},
        {"TuLable", "Height = 20\nAlign = alTop", [](QWidget* w) { return w->geometry() == QRect(0, 0, 200, 20); }},
        {"TuLable", "Height = 20\nAlign = alBottom", [](QWidget* w) { return w->geometry() == QRect(0, 80, 200, 20); }},
        {"TuLable", "Width = 30\nAlign = alRight", [](QWidget* w) { return w->geometry() == QRect(170, 0, 30, 100); }},
        {"TuLable", "Left = 9\nAlign = alClient", [](QWidget* w) { return w->geometry() == QRect(0, 0, 200, 100); }},
        {"TuLable", "Left = 9\nAlign = alCustom", [](QWidget* w) { return w->x() == 9; }, true},

        // Common to every control.
        {"TuLable", "Visible = False", [](QWidget* w) { return w->isHidden(); }},
        {"TEdit", "Enabled = False", [](QWidget* w) { return !w->isEnabled(); }},
        {"TuStartBtton", "Hint = '开始'", [](QWidget* w) { return w->toolTip() == QStringLiteral("开始"); }},
        {"TuImage", "Tag = 9999", [](QWidget* w) { return as<TuImage>(w)->Tag() == 9999; }},
        {"TuForm", "Caption = 'Title'", [](QWidget* w) { return w->windowTitle() == "Title"; }},
        {"TLabel", "Caption = 'a'", [](QWidget* w) { return as<QLabel>(w)->text() == "a"; }},
        {"TuStartBtton", "Caption = 'go'", [](QWidget* w) { return as<QAbstractButton>(w)->text() == "go"; }},
        {"TButton", "Caption = 'ok'", [](QWidget* w) { return as<QPushButton>(w)->text() == "ok"; }},
        {"TEdit", "Text = 'abc'", [](QWidget* w) { return as<QLineEdit>(w)->text() == "abc"; }},
        {"TMemo", "Text = 'memo'", [](QWidget* w) { return as<QPlainTextEdit>(w)->toPlainText() == "memo"; }},
        {"TGroupBox", "Caption = 'box'", [](QWidget* w) { return as<QGroupBox>(w)->title() == "box"; }},
        {"TComboBox", "Items.Strings = ('a' 'b')\nText = 'b'",
         [](QWidget* w) { return as<QComboBox>(w)->currentText() == "b"; }},

        // Colours: the control's own, else its face; clNone keeps the control's colour.
        {"TuForm", "Color = clRed", [](QWidget* w) { return as<TuCustomForm>(w)->Color() == kRed; }},
        {"TuForm", "Color = clNone",
         [](QWidget* w) { return as<TuCustomForm>(w)->Color() == systemColor(SystemColor::BtnFace); }, true},
        {"TuCurProgressBar", "Color = $000000FF", [](QWidget* w) { return as<TuProgressBar>(w)->barColor() == kRed; }},
        {"TShape", "Color = clRed", [](QWidget* w) { return as<FrameworkShape>(w)->brush().color() == kRed; }},
        {"TEdit", "Color = clRed", [](QWidget* w) { return w->palette().color(QPalette::Base) == kRed; }},
        {"TPanel", "Color = clRed", [](QWidget* w) { return windowOf(w) == kRed && w->autoFillBackground(); }},
        {"TuLable", "Color = clRed\nTransparent = False",
         [](QWidget* w) { return windowOf(w) == kRed && w->autoFillBackground(); }},
        {"TLabel", "Color = clRed\nTransparent = False", [](QWidget* w) { return w->autoFillBackground(); }},
        {"TLabel", "Transparent = False", [](QWidget* w) { return !w->autoFillBackground(); }, true},
        {"TuLable", "Color = clRed\nTransparent = True", [](QWidget* w) { return !w->autoFillBackground(); }, true},
        {"TuInfLable", "Transparent = True", [](QWidget* w) { return !w->autoFillBackground(); }},
        {"TuCurProgressBar", "Transparent = True", [](QWidget* w) { return as<TuProgressBar>(w)->Transparent(); }},
        {"TuLable", "Font.Color = clRed", [](QWidget* w) { return w->palette().color(QPalette::WindowText) == kRed; }},

        // Fonts.
        {"TLabel", "Font.Height = -20", [](QWidget* w) { return w->font().pixelSize() == 20; }},
        {"TLabel", "Font.Height = 15", [](QWidget* w) { return w->font().pixelSize() == 12; }},
        {"TLabel", "Font.Size = 9", [](QWidget* w) { return w->font().pixelSize() == 12; }},
        {"TLabel", "Font.Style = [fsBold, fsItalic]",
         [](QWidget* w) { return w->font().bold() && w->font().italic() && !w->font().underline(); }},
        {"TLabel", "Font.Name = 'Skin Face'", [](QWidget* w) { return w->font().families().value(0) == "Skin Face"; }},
        {"TuEdit", "HelpTextFont.Height = -17",
         [](QWidget* w) { return as<TuEdit>(w)->HelpTextFont().pixelSize() == 17; }},
        {"TuEdit", "HelpTextFont.Color = clRed", [](QWidget* w) { return as<TuEdit>(w)->helpTextColor() == kRed; }},

        // Windows.
        {"TuForm", "AlphaBlend = True", [](QWidget* w) { return as<TuCustomForm>(w)->AlphaBlend(); }},
        {"TuForm", "AlphaBlendValue = 300", [](QWidget* w) { return as<TuCustomForm>(w)->AlphaBlendValue() == 255; },
         true},
        {"TuForm", "AlphaBlendValue = 128", [](QWidget* w) { return as<TuCustomForm>(w)->AlphaBlendValue() == 128; }},
        {"TuForm", "TransparentColor = True", [](QWidget* w) { return as<TuCustomForm>(w)->TransparentColor(); }},
        {"TuForm", "TransparentColorValue = clFuchsia",
         [](QWidget* w) { return as<TuCustomForm>(w)->TransparentColorValue() == QColor(255, 0, 255); }},
        {"TuForm", "EmbeddedFiles = < item FileName = 'a.dat' Replace = True end >",
         [](QWidget* w) {
             // A reference is enough here, because the form that holds the list outlives the
             // check.
             const auto& files = as<TuCustomForm>(w)->EmbeddedFiles();
             // The item in the text names only the file and Replace, so ZLib has to read as false
             // when it is left out.
             return files.size() == 1 && files[0].FileName == "a.dat" && files[0].Replace && !files[0].ZLib;
         }},

        // Pictures.
        {"TuImage", "Picture.Data = " + picture,
         [](QWidget* w) { return as<TuImage>(w)->picture().size() == QSize(7, 5); }},
        {"TuImageButton", "Picture.Data = " + picture,
         [](QWidget* w) { return as<TuImageButton>(w)->picture().size() == QSize(7, 5); }},
        {"TuStartBtton", "PictureHot.Data = " + picture,
         [](QWidget* w) { return !as<TuImageButton>(w)->pictureHot().isNull(); }},
        {"TuCloseButton", "PictureDown.Data = " + picture,
         [](QWidget* w) { return !as<TuImageButton>(w)->pictureDown().isNull(); }},
        {"TuImageButton", "PictureDisabled.Data = " + picture,
         [](QWidget* w) { return !as<TuImageButton>(w)->pictureDisabled().isNull(); }},
        {"TCheckImageButton", "Picture.Data = " + picture,
         [](QWidget* w) { return !as<TCheckImageButton>(w)->picture().isNull(); }},
        {"TLoginExchange", "PictureDisabled.Data = " + picture,
         [](QWidget* w) { return !as<TCheckImageButton>(w)->pictureDisabled().isNull(); }},
        {"TuResolutionCombobox", "ButtonPicture.Data = " + picture,
         [](QWidget* w) { return as<TuResolutionCombobox>(w)->ButtonPicture().size() == QSize(7, 5); }},
        {"TuImage", "Picture.Data = " + picture + "\nPicture.Data = {}",
         [](QWidget* w) { return as<TuImage>(w)->picture().isNull(); }, true},
        {"TuImage", "Stretch = True", [](QWidget* w) { return as<TuImage>(w)->stretch(); }},
        {"TuImage", "Center = True", [](QWidget* w) { return as<TuImage>(w)->center(); }},
        {"TuImage", "Proportional = True", [](QWidget* w) { return as<TuImage>(w)->proportional(); }},

        // The launcher's own controls.
        {"TuURLButton", "URL = 'http://127.0.0.1/pay'",
         [](QWidget* w) { return as<TuURLButton>(w)->URL() == "http://127.0.0.1/pay"; }},
        {"TuURLButton", "URLKind = ukPayPage",
         [](QWidget* w) { return as<TuURLButton>(w)->URLKind() == TuURLButton::TuURLKind::ukPayPage; }},
        {"TuWebBrowser", "OpenUrl = 'http://127.0.0.1/notice'",
         [](QWidget* w) { return as<TuWebBrowser>(w)->OpenUrl() == "http://127.0.0.1/notice"; }},
        {"TuIDEdit", "HelpText = '账号'",
         [](QWidget* w) { return as<TuEdit>(w)->HelpText() == QStringLiteral("账号"); }},
        {"TuEdit", "Ctl3D = False", [](QWidget* w) { return !as<TuEdit>(w)->ctl3D(); }},
        {"TuResolutionCombobox", "Ctl3D = False", [](QWidget* w) { return !as<TuResolutionCombobox>(w)->ctl3D(); }},
        {"TCheckImageButton", "Check = True", [](QWidget* w) { return as<TCheckImageButton>(w)->Check(); }},
        {"TuCurProgressBar", "BackgroundColor = clRed",
         [](QWidget* w) { return as<TuProgressBar>(w)->BackgroundColor() == kRed; }},
        {"TuAllProgressBar", "BorderColor = clNone",
         [](QWidget* w) { return !as<TuProgressBar>(w)->BorderColor().isValid(); }},
        {"TuAllProgressBar", "Colors.BarColorTo = clRed",
         [](QWidget* w) { return as<TuProgressBar>(w)->barColorTo() == kRed; }},
        {"TuAllProgressBar", "Colors.Color2 = clRed",
         [](QWidget* w) { return as<TuProgressBar>(w)->barColorTo() == kRed; }},
        {"TuAllProgressBar", "Colors.BarColor = clRed",
         [](QWidget* w) { return as<TuProgressBar>(w)->barColor() == kRed; }},
        {"TuAllProgressBar", "ShowText = True", [](QWidget* w) { return as<TuProgressBar>(w)->showText(); }},

        // Text layout of labels.
        {"TLabel", "Alignment = taCenter",
         [](QWidget* w) { return as<QLabel>(w)->alignment() == (Qt::AlignHCenter | Qt::AlignTop); }},
        {"TuLable", "Alignment = taRightJustify\nLayout = tlCenter",
         [](QWidget* w) { return as<QLabel>(w)->alignment() == (Qt::AlignRight | Qt::AlignVCenter); }},
        {"TLabel", "Layout = tlBottom",
         [](QWidget* w) { return as<QLabel>(w)->alignment() == (Qt::AlignLeft | Qt::AlignBottom); }},
        {"TLabel", "WordWrap = True", [](QWidget* w) { return as<QLabel>(w)->wordWrap(); }},
        {"TuLable", "WordWrap = True", [](QWidget* w) { return as<QLabel>(w)->wordWrap(); }},
        {"TPanel", "BevelOuter = bvNone", [](QWidget* w) { return as<QFrame>(w)->frameShape() == QFrame::NoFrame; }},
        {"TPanel", "BevelInner = bvLowered", [](QWidget* w) { return as<QFrame>(w)->frameShadow() == QFrame::Sunken; }},

        // Shapes and bevels.
        {"TShape", "Shape = stCircle",
         [](QWidget* w) { return as<FrameworkShape>(w)->shape() == FrameworkShape::Shape::Circle; }},
        {"TShape", "Brush.Color = clRed", [](QWidget* w) { return as<FrameworkShape>(w)->brush().color() == kRed; }},
        {"TShape", "Brush.Style = bsClear",
         [](QWidget* w) { return as<FrameworkShape>(w)->brush().style() == Qt::NoBrush; }},
        {"TShape", "Pen.Color = clRed", [](QWidget* w) { return as<FrameworkShape>(w)->pen().color() == kRed; }},
        {"TShape", "Pen.Width = 3", [](QWidget* w) { return as<FrameworkShape>(w)->pen().width() == 3; }},
        {"TShape", "Pen.Width = 500", [](QWidget* w) { return as<FrameworkShape>(w)->pen().width() == 100; }},
        {"TShape", "Pen.Style = psClear", [](QWidget* w) { return as<FrameworkShape>(w)->pen().style() == Qt::NoPen; }},
        {"TBevel", "Shape = bsTopLine", [](QWidget* w) { return as<QFrame>(w)->frameShape() == QFrame::HLine; }},
        {"TBevel", "Shape = bsRightLine", [](QWidget* w) { return as<QFrame>(w)->frameShape() == QFrame::VLine; }},
        {"TBevel", "Style = bsRaised", [](QWidget* w) { return as<QFrame>(w)->frameShadow() == QFrame::Raised; }},

        // Lists, edits, buttons and bars of the framework.
        {"TComboBox", "Items.Strings = ('a' 'b')", [](QWidget* w) { return as<QComboBox>(w)->count() == 2; }},
        {"TuResolutionCombobox", "Items.Strings = ('800x600')",
         [](QWidget* w) { return as<QComboBox>(w)->itemText(0) == "800x600"; }},
        {"TListBox", "Items.Strings = ('a' 'b' 'c')", [](QWidget* w) { return as<QListWidget>(w)->count() == 3; }},
        {"TMemo", "Lines.Strings = ('one' 'two')",
         [](QWidget* w) { return as<QPlainTextEdit>(w)->toPlainText() == "one\ntwo"; }},
        {"TComboBox", "Items.Strings = ('a' 'b')\nItemIndex = 1",
         [](QWidget* w) { return as<QComboBox>(w)->currentIndex() == 1; }},
        {"TListBox", "Items.Strings = ('a' 'b')\nItemIndex = 1",
         [](QWidget* w) { return as<QListWidget>(w)->currentRow() == 1; }},
        {"TCheckBox", "Checked = True", [](QWidget* w) { return as<QCheckBox>(w)->isChecked(); }},
        {"TProgressBar", "Max = 50\nPosition = 20", [](QWidget* w) { return as<QProgressBar>(w)->value() == 20; }},
        {"TProgressBar", "Max = 50", [](QWidget* w) { return as<QProgressBar>(w)->maximum() == 50; }},
        {"TProgressBar", "Min = 5", [](QWidget* w) { return as<QProgressBar>(w)->minimum() == 5; }},
        {"TEdit", "PasswordChar = '*'", [](QWidget* w) { return as<QLineEdit>(w)->echoMode() == QLineEdit::Password; }},
        {"TuPWEdit", "PasswordChar = #0", [](QWidget* w) { return as<QLineEdit>(w)->echoMode() == QLineEdit::Normal; }},
        {"TEdit", "MaxLength = 8", [](QWidget* w) { return as<QLineEdit>(w)->maxLength() == 8; }},
        {"TEdit", "MaxLength = 0", [](QWidget* w) { return as<QLineEdit>(w)->maxLength() == 32767; }, true},
        {"TEdit", "ReadOnly = True", [](QWidget* w) { return as<QLineEdit>(w)->isReadOnly(); }},
        {"TEdit", "BorderStyle = bsNone", [](QWidget* w) { return !as<QLineEdit>(w)->hasFrame(); }},
    };
}

}  // namespace

// Builds each row twice. The first build must accept all the settings and reach the stated state;
// the second, without the property under test, must not be in that state. Together they show that
// the property causes the state and that the control did not simply start out with it.
TEST(SkinProperties, EachPropertyGivesItsControlTheStatedState) {
    for (const PropertyCase& c : propertyCases()) {
        // Adds the class and the property lines to any failure below, which is the only way to
        // tell which row failed.
        SCOPED_TRACE(std::string(c.className) + ": " + c.properties.toStdString());
        const Built with = build(c.className, c.properties);
        // value(0) gives null when nothing was built. An assertion ends the whole test at this
        // point, so the rows after it are not run.
        ASSERT_NE(with.controls.value(0), nullptr);
        // Checked apart from the state, because a row whose state is also the control's default
        // would hold even if the property had been passed over.
        EXPECT_TRUE(with.skipped.isEmpty()) << with.skipped.join(' ').toStdString();
        EXPECT_TRUE(c.holds(with.controls.value(0)));
        // Taking the line away would leave the same state, so the second build could prove nothing
        // for these rows.
        if (c.isDefault)
            continue;
        // Without the last line the state is not there: the check sees what the property does.
        const qsizetype lastLine = c.properties.lastIndexOf('\n');
        // A single line has no line break, so lastIndexOf gives -1 and the control is built bare.
        // For "Height = 20\nAlign = alTop" the break is at index 11, and left(11) keeps "Height =
        // 20". The label then still has its height but is not stretched to the parent's width.
        const Built without = build(c.className, lastLine < 0 ? QByteArray() : c.properties.left(lastLine));
        ASSERT_NE(without.controls.value(0), nullptr);
        EXPECT_FALSE(c.holds(without.controls.value(0)));
    }
}

// Only the skipped list is checked, not any widget state. Skins may set these on any of the listed
// classes, and dropping one from the accepted names would make it show up as skipped.
TEST(SkinProperties, SettingsThatChangeNothingHereAreAcceptedOnEveryControl) {
    for (const char* className : {"TuLable", "TEdit", "TuStartBtton", "TuImage", "TPanel"}) {
        SCOPED_TRACE(className);
        // The classes cover a label, an edit, a picture button, an image and a panel, and they all
        // get the same nine settings. One missing from a single class is reported with that class
        // by the trace above.
        const Built built = build(className,
                                  "ParentFont = False\nShowHint = True\nCursor = crHandPoint\nTabStop = True\n"
                                  "Anchors = [akLeft, akTop]\nCtl3D = True\nTransparent = True\nTag = 3\n"
                                  "OnClick = ButtonClick");
        EXPECT_TRUE(built.skipped.isEmpty()) << built.skipped.join(' ').toStdString();
    }
    // These settings belong to windows, so they are tried on a form by itself.
    const Built form = build("TuForm", "BorderStyle = bsNone\nPosition = poScreenCenter\nPixelsPerInch = 96");
    EXPECT_TRUE(form.skipped.isEmpty()) << form.skipped.join(' ').toStdString();
}

// A value that does not fit, or a name no control of that class takes, leaves the control as it was and is
// reported as skipped.
TEST(SkinProperties, ValuesThatDoNotFitAndUnknownNamesAreSkipped) {
    // Unlike the rows of the large table, a case here has one property line and is built once; its
    // check describes the state the control had before.
    struct Case {
        const char* className;
        QByteArray property;
        // Returns true outright where there is no state worth comparing, such as an unknown name.
        // The entry in the skipped list is then the whole proof.
        std::function<bool(QWidget*)> unchanged;
    };
    // The rows fail for different reasons: a value of the wrong type, an enumeration name that
    // does not exist, picture data that cannot be read, a name no class has, and a name that
    // belongs to another class only. URL, for example, works on TuURLButton in the table above but
    // is refused on TuStartBtton.
    const Case cases[] = {
        {"TuLable", "Left = 'five'", [](QWidget* w) { return w->x() == 0; }},
        {"TuLable", "Visible = 12", [](QWidget* w) { return !w->isHidden(); }},
        {"TuLable", "Align = alNowhere", [](QWidget* w) { return w->x() == 0; }},
        {"TuImage", "Tag = 'x'", [](QWidget* w) { return as<TuImage>(w)->Tag() == 0; }},
        {"TuForm", "TransparentColorValue = 'red'",
         [](QWidget* w) { return !as<TuCustomForm>(w)->TransparentColorValue().isValid(); }},
        {"TuImage", "Picture.Data = {00112233}", [](QWidget* w) { return as<TuImage>(w)->picture().isNull(); }},
        {"TuLable", "Picture.Data = " + pictureText(QSize(2, 2)), [](QWidget*) { return true; }},
        {"TCheckImageButton", "PictureHot.Data = " + pictureText(QSize(2, 2)), [](QWidget*) { return true; }},
        {"TuURLButton", "URLKind = ukNoSuchPage",
         [](QWidget* w) { return as<TuURLButton>(w)->URLKind() == TuURLButton::TuURLKind::ukCustom; }},
        {"TShape", "Shape = stNoSuchShape",
         [](QWidget* w) { return as<FrameworkShape>(w)->shape() == FrameworkShape::Shape::Rectangle; }},
        {"TLabel", "Font.Height = 0", [](QWidget*) { return true; }},
        {"TLabel", "Bogus = 12", [](QWidget*) { return true; }},
        {"TuStartBtton", "URL = 'http://127.0.0.1/'", [](QWidget*) { return true; }},
        {"TuTreeView", "Caption = 'tree'", [](QWidget*) { return true; }},
        {"TEdit", "Items.Strings = ('a')", [](QWidget*) { return true; }},
        {"TEdit", "OnChange = 12", [](QWidget*) { return true; }},
        // Qt's own properties are never reached through a skin.
        {"TLabel", "styleSheet = 'color: red'", [](QWidget* w) { return w->styleSheet().isEmpty(); }},
        {"TLabel", "objectName = 'Other'", [](QWidget* w) { return w->objectName() == "Control"; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.className) + ": " + c.property.toStdString());
        const Built built = build(c.className, c.property);
        ASSERT_NE(built.controls.value(0), nullptr);
        // Takes everything before the first space, dots included, so "Picture.Data = {00112233}"
        // gives "Picture.Data".
        const QByteArray name = c.property.left(c.property.indexOf(' '));
        // Entries have the form class, control name, property, as in "TuLable.Control.Left".
        // Joining the list before comparing also requires that there is exactly one entry, so a
        // property reported twice fails too.
        EXPECT_EQ(built.skipped.join(QLatin1Char(' ')).toStdString(),
                  std::string(c.className) + ".Control." + name.toStdString());
        EXPECT_TRUE(c.unchanged(built.controls.value(0)));
    }
}

TEST(SkinProperties, TabOrderFollowsTheSkinAmongSiblings) {
    // The edits are listed as Second, First, Third on purpose. Qt chains widgets in the order they
    // are created, so without TabOrder being applied First would come after Second and the checks
    // below would fail.
    const QByteArray text = R"(object Form: TuForm
  object Second: TEdit
    TabOrder = 1
  end
  object First: TEdit
    TabOrder = 0
  end
  object Third: TEdit
    TabOrder = 2
  end
end
)";
    const Built built = buildText(text);
    // The object names come from the skin text, so the edits can be found by name wherever they
    // stand in the list of built controls.
    auto* first = built.form->findChild<QWidget*>("First");
    auto* second = built.form->findChild<QWidget*>("Second");
    auto* third = built.form->findChild<QWidget*>("Third");
    // The pointers are followed below, so a missing edit has to end the test here.
    ASSERT_TRUE(first && second && third);
    // nextInFocusChain() gives the direct neighbour, so the edits must follow each other with no
    // other widget in between.
    EXPECT_EQ(first->nextInFocusChain(), second);
    EXPECT_EQ(second->nextInFocusChain(), third);
}

TEST(SkinProperties, AlignedControlsShareTheParentInBands) {
    // Fill comes first and Left stands before Top, so placing the controls in listed order would
    // give other rectangles. The expected result needs the top and bottom bands placed first, then
    // the left one, and alClient last with whatever remains.
    const QByteArray text = R"(object Form: TuForm
  ClientWidth = 200
  ClientHeight = 100
  object Fill: TuLable
    Align = alClient
  end
  object Left: TuLable
    Width = 30
    Align = alLeft
  end
  object Top: TuLable
    Height = 10
    Align = alTop
  end
  object Bottom: TuLable
    Height = 20
    Align = alBottom
  end
end
)";
    const Built built = buildText(text);
    const TuCustomForm& form = *built.form;
    // Top and Bottom keep their own heights and span the full 200, although Left is listed before
    // them.
    EXPECT_EQ(form.findChild<QWidget*>("Top")->geometry(), QRect(0, 0, 200, 10));
    EXPECT_EQ(form.findChild<QWidget*>("Bottom")->geometry(), QRect(0, 80, 200, 20));
    // Left gets only the height between the two bands: it starts at 10 and is 100 - 10 - 20 = 70
    // high.
    EXPECT_EQ(form.findChild<QWidget*>("Left")->geometry(), QRect(0, 10, 30, 70));
    // Fill takes what the other three leave: 200 - 30 = 170 wide from x = 30, and the same 70 high
    // strip as Left.
    EXPECT_EQ(form.findChild<QWidget*>("Fill")->geometry(), QRect(30, 10, 170, 70));
}
