// The table of stream property names, the Q_PROPERTYs they set and the conversions where a value needs more than
// its type.
#include "ui/windows/skin_builder_routes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QHash>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMetaProperty>
#include <QPlainTextEdit>
#include <QProgressBar>

#include "ui/controls/skin_colors.h"
#include "ui/controls/tu_custom_form.h"
#include "ui/controls/tu_progress_bar.h"
#include "ui/windows/skin_builder_values.h"

namespace oru::ui {

namespace {

// A converted value: nothing when the value does not fit; an invalid QVariant when it fits and leaves the control
// as it is.
using Converted = std::optional<QVariant>;
using Conversion = Converted (*)(const SkinValue& value, const QMetaProperty& property, const QObject* control);

struct Route {
    const char* name;                 // as the stream names it
    const QMetaObject* owner;         // the class it applies to; nullptr: any control that has the property
    const char* property;             // the Q_PROPERTY it sets; nullptr: accepted, changes nothing here
    Conversion conversion = nullptr;  // nullptr: by the property's type
};

// Framework enumerations write their values with a lower-case prefix (stCircle, bsClear, ukHomePage); a control's
// enumeration names them with or without it.
Converted enumOf(const SkinValue& value, const QMetaEnum& enumeration) {
    if (value.type() != SkinValueType::Ident)
        return std::nullopt;
    const QByteArray ident = value.toIdent();
    bool ok = false;
    int v = enumeration.keyToValue(ident.constData(), &ok);
    if (!ok) {
        qsizetype start = 0;
        while (start < ident.size() && ident[start] >= 'a' && ident[start] <= 'z')
            ++start;
        v = enumeration.keyToValue(ident.mid(start).constData(), &ok);
    }
    if (!ok)
        return std::nullopt;
    return QVariant(v);
}

Converted byType(const SkinValue& value, const QMetaProperty& property, const QObject*) {
    if (property.isEnumType())
        return enumOf(value, property.enumerator());
    const QMetaType type = property.metaType();
    if (type == QMetaType::fromType<bool>())
        return skinBool(value);
    if (type == QMetaType::fromType<int>())
        return skinSmallInt(value);
    if (type == QMetaType::fromType<QString>())
        return skinText(value);
    if (type == QMetaType::fromType<QColor>())
        return skinColor(value);
    if (type == QMetaType::fromType<ControlPicture>())
        if (const auto picture = skinPicture(value))
            return QVariant::fromValue(*picture);
    return std::nullopt;
}

// clNone and clDefault keep the control's own colour.
Converted ownColour(const SkinValue& value, const QMetaProperty&, const QObject*) {
    const auto colour = skinColor(value);
    if (!colour)
        return std::nullopt;
    return colour->isValid() ? QVariant(*colour) : QVariant();
}

// A control without a colour of its own takes it as the face of its palette.
Converted faceColour(const SkinValue& value, const QMetaProperty& property, const QObject* control) {
    const Converted colour = ownColour(value, property, control);
    if (!colour || !colour->isValid())
        return colour;
    QPalette palette = property.read(control).value<QPalette>();
    setFaceColour(palette, colour->value<QColor>());
    return palette;
}

// A font colour is the text colour of the control's palette.
Converted textColour(const SkinValue& value, const QMetaProperty& property, const QObject* control) {
    const auto colour = skinColor(value);
    if (!colour)
        return std::nullopt;
    QPalette palette = property.read(control).value<QPalette>();
    setTextColour(palette, *colour);
    return palette;
}

// The character shown for each typed one; #0 or none shows the text.
Converted echoModeOf(const SkinValue& value, const QMetaProperty&, const QObject*) {
    const auto text = skinText(value);
    if (!text)
        return std::nullopt;
    const bool plain = text->isEmpty() || *text == QString(QChar(0));
    return QVariant(int(plain ? QLineEdit::Normal : QLineEdit::Password));
}

// 0 (or less) sets no limit.
Converted lengthLimitOf(const SkinValue& value, const QMetaProperty&, const QObject*) {
    const auto length = skinSmallInt(value);
    if (!length)
        return std::nullopt;
    return QVariant(*length > 0 ? *length : 32767);
}

Converted framedUnlessNone(const SkinValue& value, const QMetaProperty&, const QObject*) {
    if (value.type() != SkinValueType::Ident)
        return std::nullopt;
    return QVariant(value.toIdent() != "bsNone");
}

// taLeftJustify, taCenter, taRightJustify: the horizontal part of a label's alignment.
Converted horizontalAlignment(const SkinValue& value, const QMetaProperty& property, const QObject* control) {
    const QByteArray ident = value.toIdent();
    const Qt::Alignment horizontal = ident == "taCenter"         ? Qt::AlignHCenter
                                     : ident == "taRightJustify" ? Qt::AlignRight
                                                                 : Qt::AlignLeft;
    const auto current = property.read(control).value<Qt::Alignment>();
    return QVariant::fromValue(horizontal | (current & Qt::AlignVertical_Mask));
}

// tlTop, tlCenter, tlBottom: the vertical part.
Converted verticalAlignment(const SkinValue& value, const QMetaProperty& property, const QObject* control) {
    const QByteArray ident = value.toIdent();
    const Qt::Alignment vertical = ident == "tlCenter"   ? Qt::AlignVCenter
                                   : ident == "tlBottom" ? Qt::AlignBottom
                                                         : Qt::AlignTop;
    const auto current = property.read(control).value<Qt::Alignment>();
    return QVariant::fromValue(vertical | (current & Qt::AlignHorizontal_Mask));
}

const QMetaObject* const kWidget = &QWidget::staticMetaObject;

// Rows are tried in order; the first whose class and property the control has takes the value. A name without
// rows sets the control's own property of that name.
const Route kRoutes[] = {
    // The framework's names for properties Qt has.
    {"Visible", kWidget, "visible"},
    {"Enabled", kWidget, "enabled"},
    {"Hint", kWidget, "toolTip"},
    {"Caption", &TuCustomForm::staticMetaObject, "windowTitle"},
    {"Caption", &QLabel::staticMetaObject, "text"},
    {"Caption", &QAbstractButton::staticMetaObject, "text"},
    {"Caption", &QLineEdit::staticMetaObject, "text"},
    {"Caption", &QPlainTextEdit::staticMetaObject, "plainText"},
    {"Caption", &QGroupBox::staticMetaObject, "title"},
    {"Caption", &QComboBox::staticMetaObject, "currentText"},
    {"Alignment", &QLabel::staticMetaObject, "alignment", horizontalAlignment},
    {"Layout", &QLabel::staticMetaObject, "alignment", verticalAlignment},
    {"WordWrap", &QLabel::staticMetaObject, "wordWrap"},
    {"ItemIndex", &QComboBox::staticMetaObject, "currentIndex"},
    {"ItemIndex", &QListWidget::staticMetaObject, "currentRow"},
    {"Checked", &QAbstractButton::staticMetaObject, "checked"},
    {"Position", &QProgressBar::staticMetaObject, "value"},
    {"Min", &QProgressBar::staticMetaObject, "minimum"},
    {"Max", &QProgressBar::staticMetaObject, "maximum"},
    {"PasswordChar", &QLineEdit::staticMetaObject, "echoMode", echoModeOf},
    {"MaxLength", &QLineEdit::staticMetaObject, "maxLength", lengthLimitOf},
    {"ReadOnly", &QLineEdit::staticMetaObject, "readOnly"},
    {"BorderStyle", &QLineEdit::staticMetaObject, "frame", framedUnlessNone},

    // Colours: the control's own, else its palette's face.
    {"Color", nullptr, "Color", ownColour},
    {"Color", kWidget, "palette", faceColour},
    {"TransparentColorValue", nullptr, "TransparentColorValue", ownColour},
    {"Font.Color", kWidget, "palette", textColour},
    {"HelpTextFont.Color", nullptr, "HelpTextColor"},

    // Nested names of the controls' own properties.
    {"Picture.Data", nullptr, "Picture"},
    {"PictureHot.Data", nullptr, "PictureHot"},
    {"PictureDown.Data", nullptr, "PictureDown"},
    {"PictureDisabled.Data", nullptr, "PictureDisabled"},
    {"ButtonPicture.Data", nullptr, "ButtonPicture"},
    {"Brush.Color", nullptr, "BrushColor"},
    {"Brush.Style", nullptr, "BrushStyle"},
    {"Pen.Color", nullptr, "PenColor"},
    {"Pen.Width", nullptr, "PenWidth"},
    {"Pen.Style", nullptr, "PenStyle"},

    // The control's own property where it has one, else a setting that changes nothing here.
    {"Tag", nullptr, "Tag"},
    {"Tag", kWidget, nullptr},
    {"Transparent", nullptr, "Transparent"},
    {"Transparent", kWidget, nullptr},
    {"Ctl3D", nullptr, "Ctl3D"},
    {"Ctl3D", kWidget, nullptr},
    {"BevelOuter", nullptr, "BevelOuter"},
    {"BevelOuter", kWidget, nullptr},
    {"BevelInner", nullptr, "BevelInner"},
    {"BevelInner", kWidget, nullptr},
    {"Style", nullptr, "Style"},
    {"Style", &TuProgressBar::staticMetaObject, nullptr},

    // Window settings the borderless skinned window has no use for.
    {"BorderStyle", &TuCustomForm::staticMetaObject, nullptr},
    {"Position", &TuCustomForm::staticMetaObject, nullptr},
    {"OldCreateOrder", &TuCustomForm::staticMetaObject, nullptr},
    {"PixelsPerInch", &TuCustomForm::staticMetaObject, nullptr},
    {"TextHeight", &TuCustomForm::staticMetaObject, nullptr},
    {"BorderIcons", &TuCustomForm::staticMetaObject, nullptr},
    {"FormStyle", &TuCustomForm::staticMetaObject, nullptr},
    {"Scaled", &TuCustomForm::staticMetaObject, nullptr},
    {"WindowState", &TuCustomForm::staticMetaObject, nullptr},
    {"DefaultMonitor", &TuCustomForm::staticMetaObject, nullptr},

    // Settings the framework stores that change nothing visible here.
    {"ParentFont", kWidget, nullptr},
    {"ParentColor", kWidget, nullptr},
    {"ParentShowHint", kWidget, nullptr},
    {"ShowHint", kWidget, nullptr},
    {"ParentBackground", kWidget, nullptr},
    {"ParentCtl3D", kWidget, nullptr},
    {"Cursor", kWidget, nullptr},
    {"DoubleBuffered", kWidget, nullptr},
    {"ImeName", kWidget, nullptr},
    {"TabStop", kWidget, nullptr},
    {"BevelKind", kWidget, nullptr},
    {"AutoSize", kWidget, nullptr},
    {"ShowAccelChar", kWidget, nullptr},
    {"Anchors", kWidget, nullptr},
    {"DesignSize", kWidget, nullptr},
    {"ExplicitLeft", kWidget, nullptr},
    {"ExplicitTop", kWidget, nullptr},
    {"ExplicitWidth", kWidget, nullptr},
    {"ExplicitHeight", kWidget, nullptr},
    {"Constraints.MinWidth", kWidget, nullptr},
    {"Constraints.MinHeight", kWidget, nullptr},
};

// The progress bars' gradient colours, by the end of their names: "...To" and "...2" end the gradient.
const Route kColorsRoutes[] = {
    {"Colors.", &TuProgressBar::staticMetaObject, "ColorTo"},
    {"Colors.", &TuProgressBar::staticMetaObject, "Color"},
};

QList<const Route*> routesOf(const QByteArray& name) {
    static const QHash<QByteArray, QList<const Route*>> byName = [] {
        QHash<QByteArray, QList<const Route*>> out;
        for (const Route& route : kRoutes)
            out[QByteArray(route.name)].append(&route);
        return out;
    }();
    // The framework's controls show one text, whichever of the two names a skin gives it.
    if (name == "Text")
        return byName.value(QByteArrayLiteral("Caption"));
    if (name.startsWith("Colors.")) {
        const bool gradientEnd = name.endsWith("To") || name.endsWith("2");
        return {&kColorsRoutes[gradientEnd ? 0 : 1]};
    }
    return byName.value(name);
}

// Writes one route's property; nothing when the route does not fit this control.
std::optional<bool> write(QWidget* widget, const Route& route, const SkinValue& value) {
    const QMetaObject* meta = widget->metaObject();
    if (route.owner && !meta->inherits(route.owner))
        return std::nullopt;
    if (!route.property)
        return true;
    const int index = meta->indexOfProperty(route.property);
    if (index < 0)
        return std::nullopt;
    const QMetaProperty property = meta->property(index);
    if (!property.isWritable())
        return std::nullopt;
    const Converted converted = (route.conversion ? route.conversion : byType)(value, property, widget);
    if (!converted)
        return false;
    return !converted->isValid() || property.write(widget, *converted);
}

}  // namespace

bool applyRoutedProperty(QWidget* widget, const QByteArray& name, const SkinValue& value) {
    const QList<const Route*> routes = routesOf(name);
    for (const Route* route : routes)
        if (const auto written = write(widget, *route, value))
            return *written;
    // Only the controls' own properties are reached by the stream's name: theirs begin with a capital, Qt's never do.
    if (!routes.isEmpty() || name.isEmpty() || name[0] < 'A' || name[0] > 'Z')
        return false;
    return write(widget, Route{name.constData(), nullptr, name.constData()}, value).value_or(false);
}

}  // namespace oru::ui
