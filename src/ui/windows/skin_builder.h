// Turns a skin's component tree into widgets: creates registered classes and applies their published properties.
#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

#include "ui/skin/component.h"
#include "ui/windows/skin_builder_layout.h"

class QWidget;

namespace oru::ui {

class ControlRegistry;
class IuApplication;

class SkinBuilder {
public:
    SkinBuilder(const ControlRegistry& registry, IuApplication* app);

    // Applies the root's properties to `form` and creates its children under it, in component order. Returns the
    // created controls in component order.
    QList<QWidget*> build(const SkinComponent& root, QWidget* form);

    // Applies one property (font parts excepted, which a component's properties gather into one font); false when
    // the property is unknown for this widget or its value does not fit (the property is then skipped).
    bool applyProperty(QWidget* widget, const QByteArray& name, const SkinValue& value);

    // Properties skipped so far, as "Class.Name.Property".
    const QStringList& skipped() const { return m_skipped; }

private:
    void buildChildren(const SkinComponent& component, QWidget* parent, QList<QWidget*>& created);
    static void decodeAhead(QWidget* widget);
    void applyProperties(const SkinComponent& component, QWidget* widget);

    const ControlRegistry& m_registry;
    IuApplication* m_app;
    SkinLayout m_layout;
    QStringList m_skipped;
};

}  // namespace oru::ui
