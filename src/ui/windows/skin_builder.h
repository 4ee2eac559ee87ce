// Turns a skin's component tree into widgets: creates registered classes and applies their published properties.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QPointer>

#include "ui/skin/component.h"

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

    // Applies one property; false when the property is unknown for this widget or its value does not fit (the
    // property is then skipped).
    bool applyProperty(QWidget* widget, const QByteArray& name, const SkinValue& value);

    // Properties skipped so far, as "Class.Name.Property".
    const QStringList& skipped() const { return m_skipped; }

private:
    struct Layout {
        int align = 0;  // 0 none, 1 top, 2 bottom, 3 left, 4 right, 5 client
        int tabOrder = -1;
        bool hasColor = false;
        bool transparent = false;
        bool transparentSet = false;
    };

    void buildChildren(const SkinComponent& component, QWidget* parent, QList<QWidget*>& created);
    static void decodeAhead(QWidget* widget);
    void applyProperties(const SkinComponent& component, QWidget* widget);
    bool applyFontProperty(QWidget* widget, QFont& font, const QByteArray& key, const SkinValue& value);
    void finishLayout(QWidget* parent, const QList<QWidget*>& children);

    const ControlRegistry& m_registry;
    IuApplication* m_app;
    QHash<QWidget*, Layout> m_layout;
    QStringList m_skipped;
};

}  // namespace oru::ui
