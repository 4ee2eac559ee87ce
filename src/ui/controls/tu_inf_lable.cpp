// Defaults and colouring of the status label.
#include "ui/controls/tu_inf_lable.h"

#include "ui/controls/window_dragger.h"

namespace oru::ui {

// Sets up a black label with green text and later recolours it through the palette alone.
// showStatus writes the WindowText role and fontColor reads the same role back, so the palette is
// the only store of the colour.
TuInfLable::TuInfLable(QWidget* parent) : QLabel(parent), m_dragger(new WindowDragger(this)) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::black);
    palette.setColor(QPalette::WindowText, QColor(0, 0xFF, 0));
    setPalette(palette);
    setAutoFillBackground(true);
    setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
}

// Works on a copy of the current palette and changes one role, so the black Window colour set by
// the constructor survives.
void TuInfLable::showStatus(const QColor& colour, const QString& text) {
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, colour);
    setPalette(palette);
    setText(text);
}

QColor TuInfLable::fontColor() const {
    return palette().color(QPalette::WindowText);
}

}  // namespace oru::ui
