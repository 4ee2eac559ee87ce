// Window moving by dragging a skin control.
#include "ui/controls/window_dragger.h"

#include <QMouseEvent>
#include <QWidget>
#include <QWindow>

namespace oru::ui {

// Moves the control's top-level window from an event filter on the control. A left press first
// asks the window system to take the move over. When it declines, startMove records the press
// point and the window position, and the mouse moves and the release that follow are handled here.
WindowDragger::WindowDragger(QWidget* control) : QObject(control), m_control(control) {
    control->installEventFilter(this);
}

bool WindowDragger::startMove(QWidget* control, const QPoint& globalPos, WindowDragger* tracker) {
    QWidget* top = control->window();
    if (QWindow* handle = top->windowHandle(); handle && handle->startSystemMove()) {
        if (tracker && tracker->m_onMoved)
            tracker->m_onMoved();
        return true;
    }
    if (tracker) {
        tracker->m_tracking = true;
        tracker->m_pressGlobal = globalPos;
        tracker->m_windowStart = top->pos();
    }
    return false;
}

bool WindowDragger::eventFilter(QObject* watched, QEvent* event) {
    if (watched != m_control)
        return false;
    switch (event->type()) {
        case QEvent::MouseButtonPress: {
            auto* mouse = static_cast<QMouseEvent*>(event);
            if (!m_pressEnabled || mouse->button() != Qt::LeftButton)
                return false;
            startMove(m_control, mouse->globalPosition().toPoint(), this);
            // The press is passed on even when a move began, so the control still gets its own
            // press handling.
            return false;
        }
        case QEvent::MouseMove: {
            if (!m_tracking)
                return false;
            auto* mouse = static_cast<QMouseEvent*>(event);
            // Measured from the press, so rounding never adds up: pressed at (500, 300) with the
            // window at (100, 50), a mouse at (520, 310) puts it at (120, 60).
            m_control->window()->move(m_windowStart + mouse->globalPosition().toPoint() - m_pressGlobal);
            return true;
        }
        case QEvent::MouseButtonRelease:
            if (m_tracking) {
                m_tracking = false;
                if (m_onMoved)
                    m_onMoved();
            }
            return false;
        default:
            return false;
    }
}

}  // namespace oru::ui
