// The background rule of the framework's static text.
#include "ui/controls/framework_label.h"

#include "ui/controls/skin_colors.h"

namespace oru::ui {

FrameworkLabel::FrameworkLabel(QWidget* parent) : QLabel(parent) {
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

QColor FrameworkLabel::color() const {
    return palette().color(QPalette::Window);
}

void FrameworkLabel::setColor(const QColor& colour) {
    QPalette palette = this->palette();
    setFaceColour(palette, colour);
    setPalette(palette);
    m_colorSet = true;
    updateBackground();
}

void FrameworkLabel::setTransparent(bool on) {
    m_transparent = on;
    updateBackground();
}

void FrameworkLabel::updateBackground() {
    // Without both, the text stands on its parent's surface.
    setAutoFillBackground(m_colorSet && m_transparent.has_value() && !*m_transparent);
}

}  // namespace oru::ui
