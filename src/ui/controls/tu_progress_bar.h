// The styled progress bar both skin bars are made of.
#pragma once

#include <QColor>
#include <QProgressBar>

namespace oru::ui {

// Adds colours and two switches to QProgressBar as Qt properties, so they can be set by name as
// well as from code. The setters store a value and schedule a repaint, and paintEvent reads the
// fields afresh, so they can be called in any order.
class TuProgressBar : public QProgressBar {
    Q_OBJECT
    Q_PROPERTY(QColor Color READ barColor WRITE setBarColor)
    Q_PROPERTY(QColor ColorTo READ barColorTo WRITE setBarColorTo)
    Q_PROPERTY(QColor BackgroundColor READ BackgroundColor WRITE setBackgroundColor)
    Q_PROPERTY(QColor BorderColor READ BorderColor WRITE setBorderColor)
    Q_PROPERTY(bool Transparent READ Transparent WRITE setTransparent)
    Q_PROPERTY(bool ShowText READ showText WRITE setShowText)
public:
    explicit TuProgressBar(QWidget* parent = nullptr);

    void setBackgroundColor(const QColor& colour) { m_background = colour; update(); }
    QColor BackgroundColor() const { return m_background; }
    void setBarColor(const QColor& colour) { m_bar = colour; update(); }
    QColor barColor() const { return m_bar; }
    // A second colour makes the bar a gradient.
    void setBarColorTo(const QColor& colour) { m_barTo = colour; update(); }
    QColor barColorTo() const { return m_barTo; }
    // An invalid colour removes the border; the filled part keeps its one-pixel inset even then.
    void setBorderColor(const QColor& colour) { m_border = colour; update(); }
    QColor BorderColor() const { return m_border; }
    // Skips only the background fill; the background colour is kept for when this is switched off
    // again.
    void setTransparent(bool on) { m_transparent = on; update(); }
    bool Transparent() const { return m_transparent; }
    // Separate from QProgressBar's own textVisible, which paintEvent does not consult.
    void setShowText(bool on) { m_showText = on; update(); }
    bool showText() const { return m_showText; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor m_background{0x20, 0x20, 0x20};
    QColor m_bar{0x2E, 0xA0, 0x43};
    // Invalid by default, which gives a plain fill in m_bar. When valid, it is the bottom colour
    // of a vertical gradient that starts with m_bar at the top.
    QColor m_barTo;
    QColor m_border{0x60, 0x60, 0x60};
    bool m_transparent = false;
    bool m_showText = false;
};

}  // namespace oru::ui
