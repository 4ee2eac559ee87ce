// Creation of skin controls and the meaning of the published properties skins set on them.
#include "ui/windows/skin_builder.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <algorithm>
#include <optional>

#include "ui/controls/control_registry.h"
#include "ui/controls/framework_shape.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/skin_colors.h"
#include "ui/controls/skin_fonts.h"
#include "ui/controls/t_check_image_button.h"
#include "ui/controls/tu_custom_form.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_image_button.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_progress_bar.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/tu_url_button.h"
#include "ui/controls/tu_web_browser.h"
#include "ui/skin/skin_picture.h"

namespace oru::ui {

namespace {

std::optional<qint64> intOf(const SkinValue& value) {
    bool ok = false;
    const qint64 v = value.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<int> smallIntOf(const SkinValue& value) {
    const auto v = intOf(value);
    if (!v || *v < -1000000 || *v > 1000000)
        return std::nullopt;
    return int(*v);
}

std::optional<bool> boolOf(const SkinValue& value) {
    bool ok = false;
    const bool v = value.toBool(&ok);
    if (!ok)
        return std::nullopt;
    return v;
}

std::optional<QString> textOf(const SkinValue& value) {
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

std::optional<QColor> colorOf(const SkinValue& value) {
    if (value.isInteger())
        return colorFromValue(value.rawInt());
    if (value.type() == SkinValueType::Ident)
        return colorFromName(QString::fromLatin1(value.toIdent()));
    return std::nullopt;
}

// Pictures are binary data holding the graphic class name and the graphic; empty data clears the picture.
std::optional<ControlPicture> pictureOf(const SkinValue& value) {
    if (value.type() != SkinValueType::Binary)
        return std::nullopt;
    if (value.binary().isEmpty())
        return ControlPicture();
    const auto decoded = decodeSkinPicture(value.binary());
    if (!decoded)
        return std::nullopt;
    ControlPicture picture = ControlPicture::fromFileBytes(decoded->fileBytes);
    if (picture.isNull())
        return std::nullopt;
    return picture;
}

void setTextColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::WindowText, colour);
    palette.setColor(QPalette::Text, colour);
    palette.setColor(QPalette::ButtonText, colour);
    widget->setPalette(palette);
}

void setFaceColour(QWidget* widget, const QColor& colour) {
    QPalette palette = widget->palette();
    palette.setColor(QPalette::Window, colour);
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    widget->setPalette(palette);
}

Qt::Alignment horizontalOf(const QByteArray& ident) {
    if (ident == "taCenter")
        return Qt::AlignHCenter;
    if (ident == "taRightJustify")
        return Qt::AlignRight;
    return Qt::AlignLeft;
}

Qt::Alignment verticalOf(const QByteArray& ident) {
    if (ident == "tlCenter")
        return Qt::AlignVCenter;
    if (ident == "tlBottom")
        return Qt::AlignBottom;
    return Qt::AlignTop;
}

// Strips the ".Data" the framework appends to picture properties.
QByteArray pictureKey(const QByteArray& name) {
    return name.endsWith(".Data") ? name.left(name.size() - 5) : name;
}

QStringList stringsOf(const SkinValue& value) {
    QStringList out;
    for (const SkinValue& item : value.listItems())
        if (item.isString())
            out << item.toString();
    return out;
}

}  // namespace

SkinBuilder::SkinBuilder(const ControlRegistry& registry, IuApplication* app) : m_registry(registry), m_app(app) {}

QList<QWidget*> SkinBuilder::build(const SkinComponent& root, QWidget* form) {
    QList<QWidget*> created;
    applyProperties(root, form);
    buildChildren(root, form, created);
    return created;
}

void SkinBuilder::buildChildren(const SkinComponent& component, QWidget* parent, QList<QWidget*>& created) {
    QList<QWidget*> children;
    for (const SkinComponent& child : component.children) {
        QWidget* widget = m_registry.create(QString::fromLatin1(child.className), parent);
        if (!widget)
            continue;  // not a class skins may create: left out with its children
        widget->setObjectName(child.name);
        if (auto* button = qobject_cast<TuImageButton*>(widget))
            button->setApplication(m_app);
        if (auto* check = qobject_cast<TCheckImageButton*>(widget))
            check->setApplication(m_app);
        created.append(widget);
        children.append(widget);
        applyProperties(child, widget);
        buildChildren(child, widget, created);
        if (auto* image = qobject_cast<TuImage*>(widget))
            image->startAnimation();
        if (!widget->isHidden())
            decodeAhead(widget);
    }
    finishLayout(parent, children);
}

void SkinBuilder::decodeAhead(QWidget* widget) {
    // Pictures a shown control paints first decode on worker threads while the rest of the skin is built.
    if (auto* image = qobject_cast<TuImage*>(widget))
        image->picture().decodeAhead();
    else if (auto* button = qobject_cast<TuImageButton*>(widget))
        button->picture().decodeAhead();
    else if (auto* combo = qobject_cast<TuResolutionCombobox*>(widget))
        combo->ButtonPicture().decodeAhead();
}

void SkinBuilder::applyProperties(const SkinComponent& component, QWidget* widget) {
    QFont font = widget->font();
    bool fontSet = false;
    QFont helpFont;
    bool helpFontSet = false;
    auto* edit = qobject_cast<TuEdit*>(widget);
    if (edit)
        helpFont = edit->HelpTextFont();
    for (const SkinProperty& property : component.properties) {
        bool applied = false;
        if (property.name.startsWith("Font.")) {
            applied = applyFontProperty(widget, font, property.name.mid(5), property.value);
            fontSet = fontSet || applied;
        } else if (edit && property.name.startsWith("HelpTextFont.")) {
            const QByteArray key = property.name.mid(13);
            if (key == "Color") {
                if (auto colour = colorOf(property.value)) {
                    edit->setHelpTextColor(*colour);
                    applied = true;
                }
            } else {
                applied = applyFontProperty(nullptr, helpFont, key, property.value);
                helpFontSet = helpFontSet || applied;
            }
        } else {
            applied = applyProperty(widget, property.name, property.value);
        }
        if (!applied)
            m_skipped << QStringLiteral("%1.%2.%3").arg(QString::fromLatin1(component.className), component.name,
                                                        QString::fromLatin1(property.name));
    }
    if (fontSet)
        widget->setFont(font);
    if (helpFontSet)
        edit->setHelpTextFont(helpFont);
    const Layout& layout = m_layout[widget];
    if (auto* label = qobject_cast<QLabel*>(widget); label && !qobject_cast<TuInfLable*>(widget) &&
                                                     skinClassName(widget) != QLatin1String("TPanel"))
        label->setAutoFillBackground(layout.hasColor && layout.transparentSet && !layout.transparent);
}

bool SkinBuilder::applyFontProperty(QWidget* widget, QFont& font, const QByteArray& key, const SkinValue& value) {
    if (key == "Name") {
        const auto name = textOf(value);
        if (!name)
            return false;
        const QFont fallback = skinFont(*name);
        font.setFamilies(fallback.families());
        return true;
    }
    if (key == "Height") {
        const auto height = smallIntOf(value);
        if (!height || *height == 0)
            return false;
        // Negative: character height in pixels; positive: cell height, of which the character takes about 4/5.
        font.setPixelSize(std::max(1, *height < 0 ? -*height : *height * 4 / 5));
        return true;
    }
    if (key == "Size") {
        const auto size = smallIntOf(value);
        if (!size || *size == 0)
            return false;
        font.setPixelSize(std::max(1, (std::abs(*size) * 96 + 36) / 72));
        return true;
    }
    if (key == "Color") {
        const auto colour = colorOf(value);
        if (!colour || !widget)
            return false;
        setTextColour(widget, *colour);
        return true;
    }
    if (key == "Style") {
        if (value.type() != SkinValueType::Set)
            return false;
        const QList<QByteArray> members = value.setMembers();
        font.setBold(members.contains("fsBold"));
        font.setItalic(members.contains("fsItalic"));
        font.setUnderline(members.contains("fsUnderline"));
        font.setStrikeOut(members.contains("fsStrikeOut"));
        return true;
    }
    // Character set, pitch and quality do not change how Qt picks the face.
    return key == "Charset" || key == "Pitch" || key == "Quality" || key == "Orientation";
}

bool SkinBuilder::applyProperty(QWidget* widget, const QByteArray& name, const SkinValue& value) {
    Layout& layout = m_layout[widget];
    auto* form = qobject_cast<TuCustomForm*>(widget);

    // Position and size.
    if (name == "Left" || name == "Top" || name == "Width" || name == "Height" || name == "ClientWidth" ||
        name == "ClientHeight") {
        auto v = smallIntOf(value);
        if (!v)
            return false;
        // No launcher window is larger than a screen; bounds keep hostile skins from allocating huge surfaces.
        constexpr int kMaxExtent = 4096;
        v = std::clamp(*v, -kMaxExtent, kMaxExtent);
        QRect geometry = widget->geometry();
        if (name == "Left")
            geometry.moveLeft(*v);
        else if (name == "Top")
            geometry.moveTop(*v);
        else if (name == "Width" || name == "ClientWidth")
            geometry.setWidth(std::max(0, *v));
        else
            geometry.setHeight(std::max(0, *v));
        widget->setGeometry(geometry);
        return true;
    }
    if (name == "Visible" || name == "Enabled") {
        const auto v = boolOf(value);
        if (!v)
            return false;
        if (name == "Visible")
            widget->setVisible(*v);
        else
            widget->setEnabled(*v);
        return true;
    }
    if (name == "Caption" || name == "Text") {
        const auto text = textOf(value);
        if (!text)
            return false;
        if (widget->isWindow() || form)
            widget->setWindowTitle(*text);
        else if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(*text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(*text);
        else if (auto* line = qobject_cast<QLineEdit*>(widget))
            line->setText(*text);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            plain->setPlainText(*text);
        else if (auto* group = qobject_cast<QGroupBox*>(widget))
            group->setTitle(*text);
        else if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentText(*text);
        else
            return false;
        return true;
    }
    if (name == "Hint") {
        const auto text = textOf(value);
        if (!text)
            return false;
        widget->setToolTip(*text);
        return true;
    }
    if (name == "Tag") {
        const auto v = intOf(value);
        if (!v)
            return false;
        widget->setProperty("oruTag", *v);
        if (auto* image = qobject_cast<TuImage*>(widget))
            image->setTag(int(*v));
        return true;
    }
    if (name == "Align") {
        static const QByteArray names[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
        const QByteArray ident = value.toIdent();
        for (int i = 0; i < 7; ++i)
            if (ident == names[i]) {
                layout.align = i == 6 ? 0 : i;
                return true;
            }
        return false;
    }
    if (name == "TabOrder") {
        const auto v = smallIntOf(value);
        if (!v)
            return false;
        layout.tabOrder = *v;
        return true;
    }

    // Colours.
    if (name == "Color") {
        const auto colour = colorOf(value);
        if (!colour)
            return false;
        if (!colour->isValid())
            return true;  // clNone / clDefault: keep the control's own colour
        layout.hasColor = true;
        if (form)
            form->setColor(*colour);
        else if (auto* bar = qobject_cast<TuProgressBar*>(widget))
            bar->setBarColor(*colour);
        else if (auto* shape = qobject_cast<FrameworkShape*>(widget))
            shape->setBrush(*colour);
        else
            setFaceColour(widget, *colour);
        return true;
    }
    if (name == "Transparent") {
        const auto v = boolOf(value);
        if (!v)
            return false;
        layout.transparent = *v;
        layout.transparentSet = true;
        if (auto* bar = qobject_cast<TuProgressBar*>(widget))
            bar->setTransparent(*v);
        else if (qobject_cast<TuInfLable*>(widget))
            widget->setAutoFillBackground(!*v);
        return true;
    }
    if (form) {
        if (name == "AlphaBlend" || name == "TransparentColor") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            name == "AlphaBlend" ? form->setAlphaBlend(*v) : form->setTransparentColor(*v);
            return true;
        }
        if (name == "AlphaBlendValue") {
            const auto v = smallIntOf(value);
            if (!v)
                return false;
            form->setAlphaBlendValue(*v);
            return true;
        }
        if (name == "TransparentColorValue") {
            const auto colour = colorOf(value);
            if (!colour || !colour->isValid())
                return false;
            form->setTransparentColorValue(*colour);
            return true;
        }
        if (name == "EmbeddedFiles") {
            if (value.type() != SkinValueType::Collection)
                return false;
            form->EmbeddedFiles().clear();
            for (const SkinCollectionItem& item : value.collectionItems()) {
                TEmbeddedFileItem entry;
                for (const SkinProperty& p : item.properties) {
                    if (p.name == "FileName")
                        entry.FileName = p.value.toString();
                    else if (p.name == "Path")
                        entry.Path = p.value.toString();
                    else if (p.name == "ZLib")
                        entry.ZLib = p.value.toBool();
                    else if (p.name == "Replace")
                        entry.Replace = p.value.toBool();
                }
                form->EmbeddedFiles().append(entry);
            }
            return true;
        }
        // Window framework settings that the borderless skinned window has no use for.
        static const QByteArray accepted[] = {"BorderStyle", "Position", "OldCreateOrder", "PixelsPerInch",
                                              "TextHeight", "BorderIcons", "FormStyle", "DoubleBuffered",
                                              "Scaled", "WindowState", "DefaultMonitor"};
        for (const QByteArray& key : accepted)
            if (name == key)
                return true;
    }

    // Pictures.
    const QByteArray key = pictureKey(name);
    if (key == "Picture" || key == "PictureHot" || key == "PictureDown" || key == "PictureDisabled" ||
        key == "ButtonPicture") {
        const auto picture = pictureOf(value);
        if (!picture)
            return false;
        if (auto* button = qobject_cast<TuImageButton*>(widget)) {
            if (key == "Picture")
                button->setPicture(*picture);
            else if (key == "PictureHot")
                button->setPictureHot(*picture);
            else if (key == "PictureDown")
                button->setPictureDown(*picture);
            else if (key == "PictureDisabled")
                button->setPictureDisabled(*picture);
            else
                return false;
            return true;
        }
        if (auto* check = qobject_cast<TCheckImageButton*>(widget)) {
            if (key == "Picture")
                check->setPicture(*picture);
            else if (key == "PictureDisabled")
                check->setPictureDisabled(*picture);
            else
                return false;
            return true;
        }
        if (auto* image = qobject_cast<TuImage*>(widget); image && key == "Picture") {
            image->setPicture(*picture);
            return true;
        }
        if (auto* combo = qobject_cast<TuResolutionCombobox*>(widget); combo && key == "ButtonPicture") {
            combo->setButtonPicture(*picture);
            return true;
        }
        return false;
    }

    // The launcher's own properties.
    if (auto* url = qobject_cast<TuURLButton*>(widget)) {
        if (name == "URL") {
            const auto text = textOf(value);
            if (!text)
                return false;
            url->setURL(*text);
            return true;
        }
        if (name == "URLKind") {
            static const QByteArray kinds[] = {"ukCustom", "ukHomePage", "ukPayPage", "ukContactPage"};
            for (int i = 0; i < 4; ++i)
                if (value.toIdent() == kinds[i]) {
                    url->setURLKind(TuURLButton::TuURLKind(i));
                    return true;
                }
            return false;
        }
    }
    if (auto* browser = qobject_cast<TuWebBrowser*>(widget); browser && name == "OpenUrl") {
        const auto text = textOf(value);
        if (!text)
            return false;
        browser->setOpenUrl(*text);
        return true;
    }
    if (auto* edit = qobject_cast<TuEdit*>(widget)) {
        if (name == "HelpText") {
            const auto text = textOf(value);
            if (!text)
                return false;
            edit->setHelpText(*text);
            return true;
        }
        if (name == "Ctl3D") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            edit->setCtl3D(*v);
            return true;
        }
    }
    if (auto* combo = qobject_cast<TuResolutionCombobox*>(widget); combo && name == "Ctl3D") {
        const auto v = boolOf(value);
        if (!v)
            return false;
        combo->setCtl3D(*v);
        return true;
    }
    if (auto* check = qobject_cast<TCheckImageButton*>(widget); check && name == "Check") {
        const auto v = boolOf(value);
        if (!v)
            return false;
        check->setCheck(*v);
        return true;
    }
    if (auto* bar = qobject_cast<TuProgressBar*>(widget)) {
        if (name == "BackgroundColor" || name == "BorderColor" || name.startsWith("Colors.")) {
            const auto colour = colorOf(value);
            if (!colour)
                return false;
            if (name == "BackgroundColor")
                bar->setBackgroundColor(*colour);
            else if (name == "BorderColor")
                bar->setBorderColor(*colour);
            else if (name.endsWith("To") || name.endsWith("2"))
                bar->setBarColorTo(*colour);
            else
                bar->setBarColor(*colour);
            return true;
        }
        if (name == "Style")
            return value.type() == SkinValueType::Ident;
        if (name == "ShowText") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            bar->setShowText(*v);
            return true;
        }
    }
    if (auto* image = qobject_cast<TuImage*>(widget)) {
        if (name == "Stretch" || name == "Center" || name == "Proportional" || name == "AutoSize") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            if (name == "Stretch")
                image->setStretch(*v);
            else if (name == "Center")
                image->setCenter(*v);
            else if (name == "Proportional")
                image->setProportional(*v);
            return true;
        }
    }

    // The framework controls' common properties.
    if (auto* label = qobject_cast<QLabel*>(widget)) {
        if (name == "Alignment") {
            label->setAlignment(horizontalOf(value.toIdent()) | (label->alignment() & Qt::AlignVertical_Mask));
            return true;
        }
        if (name == "Layout") {
            label->setAlignment(verticalOf(value.toIdent()) | (label->alignment() & Qt::AlignHorizontal_Mask));
            return true;
        }
        if (name == "WordWrap") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            label->setWordWrap(*v);
            return true;
        }
        if (name == "BevelOuter" || name == "BevelInner") {
            if (value.toIdent() == "bvNone" && name == "BevelOuter")
                label->setFrameStyle(QFrame::NoFrame);
            else if (value.toIdent() == "bvLowered")
                label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
            return true;
        }
        if (name == "AutoSize" || name == "ParentBackground" || name == "ParentColor" || name == "ParentFont" ||
            name == "ShowAccelChar")
            return value.isBool();
    }
    if (auto* shape = qobject_cast<FrameworkShape*>(widget)) {
        if (name == "Shape") {
            static const QByteArray shapes[] = {"stRectangle", "stSquare", "stRoundRect",
                                                "stRoundSquare", "stEllipse", "stCircle"};
            for (int i = 0; i < 6; ++i)
                if (value.toIdent() == shapes[i]) {
                    shape->setShape(FrameworkShape::Shape(i));
                    return true;
                }
            return false;
        }
        if (name == "Brush.Color" || name == "Pen.Color") {
            const auto colour = colorOf(value);
            if (!colour)
                return false;
            if (name == "Brush.Color")
                shape->setBrush(*colour);
            else {
                QPen pen = shape->pen();
                pen.setColor(*colour);
                shape->setPen(pen);
            }
            return true;
        }
        if (name == "Brush.Style") {
            if (value.toIdent() == "bsClear")
                shape->setBrush(Qt::NoBrush);
            return value.type() == SkinValueType::Ident;
        }
        if (name == "Pen.Width") {
            const auto v = smallIntOf(value);
            if (!v)
                return false;
            QPen pen = shape->pen();
            pen.setWidth(std::clamp(*v, 0, 100));
            shape->setPen(pen);
            return true;
        }
        if (name == "Pen.Style") {
            if (value.toIdent() == "psClear")
                shape->setPen(Qt::NoPen);
            return value.type() == SkinValueType::Ident;
        }
    }
    if (skinClassName(widget) == QLatin1String("TBevel") && (name == "Shape" || name == "Style")) {
        auto* frame = static_cast<QFrame*>(widget);
        const QByteArray ident = value.toIdent();
        if (ident == "bsRaised")
            frame->setFrameShadow(QFrame::Raised);
        else if (ident == "bsLowered")
            frame->setFrameShadow(QFrame::Sunken);
        else if (ident == "bsTopLine" || ident == "bsBottomLine")
            frame->setFrameShape(QFrame::HLine);
        else if (ident == "bsLeftLine" || ident == "bsRightLine")
            frame->setFrameShape(QFrame::VLine);
        else if (ident == "bsSpacer")
            frame->setFrameShape(QFrame::NoFrame);
        return value.type() == SkinValueType::Ident;
    }
    if (name == "Items.Strings" || name == "Lines.Strings") {
        if (value.type() != SkinValueType::List)
            return false;
        const QStringList lines = stringsOf(value);
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->addItems(lines);
        else if (auto* list = qobject_cast<QListWidget*>(widget))
            list->addItems(lines);
        else if (auto* plain = qobject_cast<QPlainTextEdit*>(widget))
            plain->setPlainText(lines.join(QLatin1Char('\n')));
        else
            return false;
        return true;
    }
    if (name == "ItemIndex") {
        const auto v = smallIntOf(value);
        if (!v)
            return false;
        if (auto* combo = qobject_cast<QComboBox*>(widget))
            combo->setCurrentIndex(*v);
        else if (auto* list = qobject_cast<QListWidget*>(widget))
            list->setCurrentRow(*v);
        else
            return false;
        return true;
    }
    if (name == "Checked") {
        const auto v = boolOf(value);
        auto* button = qobject_cast<QAbstractButton*>(widget);
        if (!v || !button)
            return false;
        button->setCheckable(true);
        button->setChecked(*v);
        return true;
    }
    if (auto* bar = qobject_cast<QProgressBar*>(widget); bar && (name == "Position" || name == "Min" || name == "Max")) {
        const auto v = smallIntOf(value);
        if (!v)
            return false;
        if (name == "Position")
            bar->setValue(*v);
        else if (name == "Min")
            bar->setMinimum(*v);
        else
            bar->setMaximum(*v);
        return true;
    }
    if (auto* line = qobject_cast<QLineEdit*>(widget)) {
        if (name == "PasswordChar") {
            const auto text = textOf(value);
            if (!text)
                return false;
            line->setEchoMode(text->isEmpty() || *text == QLatin1String("\0") ? QLineEdit::Normal
                                                                               : QLineEdit::Password);
            return true;
        }
        if (name == "MaxLength") {
            const auto v = smallIntOf(value);
            if (!v)
                return false;
            if (*v > 0)
                line->setMaxLength(*v);
            return true;
        }
        if (name == "ReadOnly") {
            const auto v = boolOf(value);
            if (!v)
                return false;
            line->setReadOnly(*v);
            return true;
        }
        if (name == "BorderStyle") {
            line->setFrame(value.toIdent() != "bsNone");
            return value.type() == SkinValueType::Ident;
        }
    }
    // Settings the framework stores that change nothing visible here.
    static const QByteArray inert[] = {"ParentFont", "ParentColor", "ParentShowHint", "ShowHint", "ParentBackground",
                                       "ParentCtl3D", "Cursor", "DoubleBuffered", "ImeName", "TabStop",
                                       "BevelInner", "BevelKind", "BevelOuter", "Ctl3D", "AutoSize", "Anchors",
                                       "DesignSize", "ExplicitLeft", "ExplicitTop", "ExplicitWidth",
                                       "ExplicitHeight", "Constraints.MinWidth", "Constraints.MinHeight"};
    for (const QByteArray& key : inert)
        if (name == key)
            return true;
    // Event handler names: no behaviour comes from the skin.
    if (name.startsWith("On") && value.type() == SkinValueType::Ident)
        return true;
    return false;
}

void SkinBuilder::finishLayout(QWidget* parent, const QList<QWidget*>& children) {
    // Aligned controls take bands of the parent in component order: top and bottom first, then left and right,
    // then the client area gets what is left.
    QRect free = parent->rect();
    for (int pass = 0; pass < 3; ++pass) {
        for (QWidget* child : children) {
            const int align = m_layout.value(child).align;
            if (pass == 0 && align == 1) {
                child->setGeometry(free.left(), free.top(), free.width(), child->height());
                free.setTop(free.top() + child->height());
            } else if (pass == 0 && align == 2) {
                child->setGeometry(free.left(), free.bottom() + 1 - child->height(), free.width(), child->height());
                free.setBottom(free.bottom() - child->height());
            } else if (pass == 1 && align == 3) {
                child->setGeometry(free.left(), free.top(), child->width(), free.height());
                free.setLeft(free.left() + child->width());
            } else if (pass == 1 && align == 4) {
                child->setGeometry(free.right() + 1 - child->width(), free.top(), child->width(), free.height());
                free.setRight(free.right() - child->width());
            } else if (pass == 2 && align == 5) {
                child->setGeometry(free);
            }
        }
    }
    QList<QWidget*> ordered;
    for (QWidget* child : children)
        if (m_layout.value(child).tabOrder >= 0)
            ordered.append(child);
    std::stable_sort(ordered.begin(), ordered.end(), [this](QWidget* a, QWidget* b) {
        return m_layout.value(a).tabOrder < m_layout.value(b).tabOrder;
    });
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

}  // namespace oru::ui
