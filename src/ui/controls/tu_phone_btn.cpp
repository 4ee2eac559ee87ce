// A flat styled push button for the verification-code request.
#include "ui/controls/tu_phone_btn.h"

#include <QMouseEvent>
#include <QPainter>

namespace oru::ui {

// Draws a flat rounded button from the palette's Button and ButtonText colours, replacing the
// style's painting but keeping QPushButton's click handling. WA_Hover makes Qt repaint on enter
// and leave, which paintEvent needs because it picks the lighter face from underMouse().
TuPhoneBtn::TuPhoneBtn(QWidget* parent) : QPushButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setAttribute(Qt::WA_Hover);
}

void TuPhoneBtn::mousePressEvent(QMouseEvent* event) {
    // Emitted before the base handler, so listeners run before the button goes down, and for every
    // mouse button, not just the left one.
    emit mouseDown(event->button(), event->modifiers(), event->position().toPoint());
    QPushButton::mousePressEvent(event);
}

void TuPhoneBtn::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QColor face = palette().color(QPalette::Button);
    if (!isEnabled())
        face = face.darker(130);
    else if (isDown())
        face = face.darker(115);
    else if (underMouse())
        face = face.lighter(112);
    painter.setPen(face.darker(140));
    painter.setBrush(face);
    // The half-pixel inset puts the one-pixel outline on pixel centres, which keeps it sharp under
    // antialiasing and inside the widget.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 3, 3);
    QColor textColour = palette().color(QPalette::ButtonText);
    if (!isEnabled())
        textColour.setAlpha(140);
    painter.setPen(textColour);
    painter.setFont(font());
    painter.drawText(rect(), Qt::AlignCenter, text());
}

}  // namespace oru::ui
