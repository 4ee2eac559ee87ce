// Surface painting and window properties of skinnable windows.
#include "ui/controls/tu_custom_form.h"

#include <QPainter>

#include "ui/controls/skin_colors.h"
#include "ui/controls/window_dragger.h"

namespace oru::ui {

// Fills the window's surface with one colour, starting from the button face colour, and leaves it
// unpainted while that colour equals the enabled colour key. Setters that affect this request a
// repaint.
TuCustomForm::TuCustomForm(QWidget* parent)
    : QWidget(parent), m_dragger(new WindowDragger(this)), m_color(systemColor(SystemColor::BtnFace)) {}

void TuCustomForm::setColor(const QColor& colour) {
    m_color = colour;
    update();
}

void TuCustomForm::setTransparentColor(bool on) {
    m_transparentColor = on;
    update();
}

void TuCustomForm::setTransparentColorValue(const QColor& colour) {
    m_transparentColorValue = colour;
    update();
}

bool TuCustomForm::surfaceTransparent() const {
    // rgb() leaves out alpha, so only red, green and blue have to match.
    return m_transparentColor && m_color.rgb() == m_transparentColorValue.rgb();
}

void TuCustomForm::paintEvent(QPaintEvent*) {
    if (surfaceTransparent())
        return;
    QPainter(this).fillRect(rect(), m_color);
}

}  // namespace oru::ui
