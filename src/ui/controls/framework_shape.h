// The framework's geometric shape control (rectangle, ellipse, rounded rectangle ...), for skins that contain one.
#pragma once

#include <QPen>
#include <QWidget>

namespace oru::ui {

class FrameworkShape : public QWidget {
    Q_OBJECT
public:
    enum class Shape { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };

    explicit FrameworkShape(QWidget* parent = nullptr);

    void setShape(Shape shape) { m_shape = shape; update(); }
    void setBrush(const QBrush& brush) { m_brush = brush; update(); }
    QBrush brush() const { return m_brush; }
    void setPen(const QPen& pen) { m_pen = pen; update(); }
    QPen pen() const { return m_pen; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape = Shape::Rectangle;
    QBrush m_brush{Qt::white};
    QPen m_pen{Qt::black};
};

}  // namespace oru::ui
