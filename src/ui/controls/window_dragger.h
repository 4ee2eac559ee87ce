// Lets a control move the top-level window it sits in when it is pressed with the left mouse button.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

class QWidget;

namespace oru::ui {

class WindowDragger : public QObject {
    Q_OBJECT
public:
    // Installs itself on `control` and is owned by it.
    explicit WindowDragger(QWidget* control);

    // Called when a move the control started has ended (the main window realigns the layer then).
    void setOnMoved(std::function<void()> onMoved) { m_onMoved = std::move(onMoved); }
    // A disabled dragger ignores presses; a move started through startMove still follows the mouse.
    void setPressEnabled(bool on) { m_pressEnabled = on; }

    // Starts moving the window that owns `control`: the window system's move when it offers one, otherwise a move
    // that follows the mouse until the button is released.
    static bool startMove(QWidget* control, const QPoint& globalPos, WindowDragger* tracker);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_control;
    bool m_pressEnabled = true;
    bool m_tracking = false;
    QPoint m_pressGlobal;
    QPoint m_windowStart;
    std::function<void()> m_onMoved;
};

}  // namespace oru::ui
