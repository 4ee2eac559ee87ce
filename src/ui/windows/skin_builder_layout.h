// Where skin controls go: their bounds, the bands aligned controls take of their parent, and their tab order.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <optional>

#include "ui/skin/component.h"

class QWidget;

namespace oru::ui {

class SkinLayout {
public:
    // The framework's alNone … alClient; alCustom places the control by its bounds like alNone.
    enum class Align { None, Top, Bottom, Left, Right, Client, Custom };

    // Left, Top, Width, Height, ClientWidth, ClientHeight, Align and TabOrder: true when applied, false when the
    // value does not fit; nothing for other names.
    std::optional<bool> apply(QWidget* widget, const QByteArray& name, const SkinValue& value);

    // Gives aligned children their bands of the parent (in component order: top and bottom first, then left and
    // right, then the client area gets what is left) and chains the children's tab order.
    void finish(QWidget* parent, const QList<QWidget*>& children) const;

private:
    struct Placement {
        Align align = Align::None;
        int tabOrder = -1;
    };

    Align alignOf(QWidget* widget) const { return m_placements.value(widget).align; }

    QHash<QWidget*, Placement> m_placements;
};

}  // namespace oru::ui
