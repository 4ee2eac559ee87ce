// Creation of skin controls in component order, and the order in which a component's properties reach them.
#include "ui/windows/skin_builder.h"

#include <QWidget>

#include "ui/controls/control_registry.h"
#include "ui/controls/t_check_image_button.h"
#include "ui/controls/tu_edit.h"
#include "ui/controls/tu_image.h"
#include "ui/controls/tu_image_button.h"
#include "ui/controls/tu_resolution_combobox.h"
#include "ui/controls/ui_log.h"
#include "ui/windows/skin_builder_fonts.h"
#include "ui/windows/skin_builder_lists.h"
#include "ui/windows/skin_builder_routes.h"

namespace oru::ui {

// Builds widgets from a component tree, depth first. Each component is created through the
// registry, receives its properties, and then has its own children built inside it; once a set of
// siblings is complete, the layout object places them and links their tab order. Properties pass
// through a chain of handlers, and those that none accepts are collected in m_skipped, which keeps
// growing over repeated builds. The registry is held by reference and must outlive the builder.
SkinBuilder::SkinBuilder(const ControlRegistry& registry, IuApplication* app) : m_registry(registry), m_app(app) {}

QList<QWidget*> SkinBuilder::build(const SkinComponent& root, QWidget* form) {
    QList<QWidget*> created;
    // The root's own size has to be set before its children are built, because their alignment
    // bands are cut from the form's rectangle.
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
        // Two lists are kept: created gathers the whole subtree, parents before their children,
        // while children holds this level alone, since alignment and tab order concern siblings.
        created.append(widget);
        children.append(widget);
        applyProperties(child, widget);
        buildChildren(child, widget, created);
        // Animation starts only now, when the properties that configure the image have been
        // applied.
        if (auto* image = qobject_cast<TuImage*>(widget))
            image->startAnimation();
        // isVisible() would be false for every control while the form itself is not shown;
        // isHidden() tells apart those that were hidden themselves.
        if (!widget->isHidden())
            decodeAhead(widget);
    }
    // This must wait until all siblings exist, as each band takes space from those that follow it.
    m_layout.finish(parent, children);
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
    // Font parts gather into one font, which the control then takes once.
    QFont font = widget->font();
    bool fontSet = false;
    auto* edit = qobject_cast<TuEdit*>(widget);
    QFont helpFont = edit ? edit->HelpTextFont() : QFont();
    bool helpFontSet = false;
    for (const SkinProperty& property : component.properties) {
        const QByteArray& name = property.name;
        // Three outcomes are kept apart: true is applied, false is a value that does not fit, and
        // empty means no font handler took it. Font.Color stays empty and so goes on to
        // applyProperty under its full name.
        std::optional<bool> applied;
        if (name.startsWith("Font.")) {
            // 5 is the length of "Font.", so "Font.Height" is passed on as "Height"; the 13 below
            // does the same for "HelpTextFont.".
            applied = applyFontPart(font, name.mid(5), property.value);
            fontSet = fontSet || applied.value_or(false);
        } else if (edit && name.startsWith("HelpTextFont.")) {
            applied = applyFontPart(helpFont, name.mid(13), property.value);
            helpFontSet = helpFontSet || applied.value_or(false);
        }
        if (!applied)
            applied = applyProperty(widget, name, property.value);
        if (!*applied) {
            m_skipped << QStringLiteral("%1.%2.%3")
                             .arg(QString::fromLatin1(component.className), component.name, QString::fromLatin1(name));
            qCDebug(lcUi) << "skin property left out:" << m_skipped.last();
        }
    }
    if (fontSet)
        widget->setFont(font);
    // The flag can only be set in the branch that requires edit, so the pointer is not null here.
    if (helpFontSet)
        edit->setHelpTextFont(helpFont);
}

// Handlers are asked in turn, and the first one with an answer ends the search, even if that
// answer is false: a Left whose value does not fit is not offered to the others. Only an empty
// result passes the property on, and the routed table comes last.
bool SkinBuilder::applyProperty(QWidget* widget, const QByteArray& name, const SkinValue& value) {
    if (const auto applied = m_layout.apply(widget, name, value))
        return *applied;
    if (const auto applied = applyListProperty(widget, name, value))
        return *applied;
    // Event handler names: no behaviour comes from the skin.
    if (name.startsWith("On") && value.type() == SkinValueType::Ident)
        return true;
    return applyRoutedProperty(widget, name, value);
}

}  // namespace oru::ui
