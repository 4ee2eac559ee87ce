// Defaults of the skin's static text.
#include "ui/controls/tu_lable.h"

#include "ui/controls/window_dragger.h"

namespace oru::ui {

TuLable::TuLable(QWidget* parent) : QLabel(parent), m_dragger(new WindowDragger(this)) {
    setAutoFillBackground(false);
    setAlignment(Qt::AlignLeft | Qt::AlignTop);
}

}  // namespace oru::ui
