// Painting of the framework's shape control.
#include "ui/controls/framework_shape.h"

#include <QPainter>

namespace oru::ui {

// Paints one geometric figure with a stored pen and brush. The setters change that state and call
// update(), which queues a repaint, so several changes in a row can share one paintEvent().
FrameworkShape::FrameworkShape(QWidget* parent) : QWidget(parent) {
    resize(65, 65);
}

void FrameworkShape::setShape(Shape shape) {
    m_shape = shape;
    update();
}

void FrameworkShape::setBrushColor(const QColor& colour) {
    m_brush = QBrush(colour);
    update();
}

void FrameworkShape::setBrushStyle(BrushStyle style) {
    m_brushStyle = style;
    if (style == BrushStyle::Clear)
        m_brush = QBrush(Qt::NoBrush);
    update();
}

void FrameworkShape::setPenColor(const QColor& colour) {
    // Only the colour of the current pen changes, so a pen removed by Clear stays invisible.
    m_pen.setColor(colour);
    update();
}

void FrameworkShape::setPenWidth(int width) {
    m_pen.setWidth(std::clamp(width, 0, 100));
    update();
}

void FrameworkShape::setPenStyle(PenStyle style) {
    m_penStyle = style;
    if (style == PenStyle::Clear)
        m_pen = QPen(Qt::NoPen);
    update();
}

void FrameworkShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    const int penWidth = std::max(1, m_pen.width());
    // A stroke is centred on its outline, so half the pen width is taken off each side to keep it
    // inside the widget: 65 by 65 with a pen of 3 leaves 62 by 62.
    QRectF box = QRectF(rect()).adjusted(penWidth / 2.0, penWidth / 2.0, -penWidth / 2.0, -penWidth / 2.0);
    if (m_shape == Shape::Square || m_shape == Shape::RoundSquare || m_shape == Shape::Circle) {
        const qreal side = std::min(box.width(), box.height());
        // The largest centred square: a box of 98 by 38 around (50, 20) gives a side of 38
        // starting at x = 31.
        box = QRectF(box.center().x() - side / 2, box.center().y() - side / 2, side, side);
    }
    switch (m_shape) {
        case Shape::Rectangle:
        case Shape::Square:
            painter.drawRect(box);
            break;
        case Shape::RoundRect:
        case Shape::RoundSquare: {
            const qreal radius = std::min(box.width(), box.height()) / 8;
            painter.drawRoundedRect(box, radius, radius);
            break;
        }
        case Shape::Ellipse:
        case Shape::Circle:
            painter.drawEllipse(box);
            break;
    }
}

}  // namespace oru::ui
