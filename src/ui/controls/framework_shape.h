// The framework's geometric shape control (rectangle, ellipse, rounded rectangle ...), for skins that contain one.
#pragma once

#include <QPen>
#include <QWidget>

namespace oru::ui {

class FrameworkShape : public QWidget {
    Q_OBJECT
    Q_PROPERTY(Shape Shape READ shape WRITE setShape)
    // The control's colour is its brush's.
    Q_PROPERTY(QColor Color READ brushColor WRITE setBrushColor)
    Q_PROPERTY(QColor BrushColor READ brushColor WRITE setBrushColor)
    Q_PROPERTY(BrushStyle BrushStyle READ brushStyle WRITE setBrushStyle)
    Q_PROPERTY(QColor PenColor READ penColor WRITE setPenColor)
    Q_PROPERTY(int PenWidth READ penWidth WRITE setPenWidth)
    Q_PROPERTY(PenStyle PenStyle READ penStyle WRITE setPenStyle)
public:
    // Skins write them with the framework's prefixes: stRectangle, bsClear, psClear …
    enum class Shape { Rectangle, Square, RoundRect, RoundSquare, Ellipse, Circle };
    Q_ENUM(Shape)
    // Only Clear changes the painting: the hatch patterns are drawn solid.
    enum class BrushStyle { Solid, Clear, Horizontal, Vertical, FDiagonal, BDiagonal, Cross, DiagCross };
    Q_ENUM(BrushStyle)
    // Only Clear changes the painting: dashed lines are drawn solid.
    enum class PenStyle { Solid, Dash, Dot, DashDot, DashDotDot, Clear, InsideFrame };
    Q_ENUM(PenStyle)

    explicit FrameworkShape(QWidget* parent = nullptr);

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    QBrush brush() const { return m_brush; }
    QPen pen() const { return m_pen; }

    // A colour makes the brush solid again; Clear removes it.
    QColor brushColor() const { return m_brush.color(); }
    void setBrushColor(const QColor& colour);
    BrushStyle brushStyle() const { return m_brushStyle; }
    void setBrushStyle(BrushStyle style);
    // Clear removes the pen, its colour and width with it.
    QColor penColor() const { return m_pen.color(); }
    void setPenColor(const QColor& colour);
    int penWidth() const { return m_pen.width(); }
    void setPenWidth(int width);  // 0 to 100
    PenStyle penStyle() const { return m_penStyle; }
    void setPenStyle(PenStyle style);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Shape m_shape = Shape::Rectangle;
    QBrush m_brush{Qt::white};
    QPen m_pen{Qt::black};
    BrushStyle m_brushStyle = BrushStyle::Solid;
    PenStyle m_penStyle = PenStyle::Solid;
};

}  // namespace oru::ui
