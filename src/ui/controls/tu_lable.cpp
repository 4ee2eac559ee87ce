// The skin's static text: a framework label that also moves its window.
#include "ui/controls/tu_lable.h"

#include "ui/controls/window_dragger.h"

namespace oru::ui {

TuLable::TuLable(QWidget* parent) : FrameworkLabel(parent), m_dragger(new WindowDragger(this)) {}

}  // namespace oru::ui
