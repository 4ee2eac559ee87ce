// Bounds, alignment bands and tab order of skin controls.
#include "ui/windows/skin_builder_layout.h"

#include <QWidget>
#include <algorithm>

#include "ui/windows/skin_builder_values.h"

namespace oru::ui {

namespace {

// No launcher window is larger than a screen; bounds keep hostile skins from allocating huge surfaces.
constexpr int kMaxExtent = 4096;

// The position in the table is cast straight to Align, so the names must stay in the order of the
// enumerators: "alLeft" at index 3 becomes Align(3).
std::optional<SkinLayout::Align> alignNamed(const QByteArray& ident) {
    static const QByteArray names[] = {"alNone", "alTop", "alBottom", "alLeft", "alRight", "alClient", "alCustom"};
    for (int i = 0; i < int(std::size(names)); ++i)
        if (ident == names[i])
            return SkinLayout::Align(i);
    return std::nullopt;
}

}  // namespace

// Bounds take effect at once, while Align and TabOrder are only noted in m_placements until
// finish() runs. False means the name is handled here but the value does not fit; an empty result
// leaves the name to other handlers.
std::optional<bool> SkinLayout::apply(QWidget* widget, const QByteArray& name, const SkinValue& value) {
    const bool left = name == "Left", top = name == "Top";
    const bool width = name == "Width" || name == "ClientWidth", height = name == "Height" || name == "ClientHeight";
    if (left || top || width || height) {
        const auto v = skinSmallInt(value);
        if (!v)
            return false;
        const int extent = std::clamp(*v, -kMaxExtent, kMaxExtent);
        // Starting from the current geometry lets the four bounds arrive in any order: moving
        // keeps the size, and resizing keeps the top left corner.
        QRect geometry = widget->geometry();
        if (left)
            geometry.moveLeft(extent);
        else if (top)
            geometry.moveTop(extent);
        else if (width)
            geometry.setWidth(std::max(0, extent));
        else
            geometry.setHeight(std::max(0, extent));
        widget->setGeometry(geometry);
        return true;
    }
    if (name == "Align") {
        const auto align = alignNamed(value.toIdent());
        if (!align)
            return false;
        m_placements[widget].align = *align;
        return true;
    }
    if (name == "TabOrder") {
        const auto v = skinSmallInt(value);
        if (!v)
            return false;
        m_placements[widget].tabOrder = *v;
        return true;
    }
    return std::nullopt;
}

// Cuts bands off the parent's rectangle in component order: top and bottom first, then left and
// right from the height that remains, and last the client controls, which all receive the same
// remainder.
void SkinLayout::finish(QWidget* parent, const QList<QWidget*>& children) const {
    QRect free = parent->rect();
    for (QWidget* child : children) {
        const Align align = alignOf(child);
        if (align == Align::Top) {
            child->setGeometry(free.left(), free.top(), free.width(), child->height());
            free.setTop(free.top() + child->height());
        } else if (align == Align::Bottom) {
            // QRect::bottom() is the last row inside, hence the + 1. In a free area of rows 0 to
            // 299, a child 40 high starts at 260, and the area then ends at 259.
            child->setGeometry(free.left(), free.bottom() + 1 - child->height(), free.width(), child->height());
            free.setBottom(free.bottom() - child->height());
        }
    }
    // A separate pass lets top and bottom bands span the full width even when a left or right
    // control comes earlier in the skin.
    for (QWidget* child : children) {
        const Align align = alignOf(child);
        if (align == Align::Left) {
            child->setGeometry(free.left(), free.top(), child->width(), free.height());
            free.setLeft(free.left() + child->width());
        } else if (align == Align::Right) {
            child->setGeometry(free.right() + 1 - child->width(), free.top(), child->width(), free.height());
            free.setRight(free.right() - child->width());
        }
    }
    for (QWidget* child : children)
        if (alignOf(child) == Align::Client)
            child->setGeometry(free);

    QList<QWidget*> ordered;
    // Controls with a negative tab order are left out of the chain.
    for (QWidget* child : children)
        if (m_placements.value(child).tabOrder >= 0)
            ordered.append(child);
    // The stable sort keeps component order among equal numbers.
    std::stable_sort(ordered.begin(), ordered.end(), [this](QWidget* a, QWidget* b) {
        return m_placements.value(a).tabOrder < m_placements.value(b).tabOrder;
    });
    // Each call puts the second widget after the first, so the pairs must be linked from front to
    // back: A, B, C with orders 2, 0, 1 become B to C, then C to A.
    for (qsizetype i = 1; i < ordered.size(); ++i)
        QWidget::setTabOrder(ordered[i - 1], ordered[i]);
}

}  // namespace oru::ui
