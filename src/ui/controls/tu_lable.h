// The skin's static text: transparent, fixed size, moves its window when dragged.
#pragma once

#include "ui/controls/framework_label.h"

namespace oru::ui {

class WindowDragger;

class TuLable : public FrameworkLabel {
    Q_OBJECT
public:
    explicit TuLable(QWidget* parent = nullptr);
    WindowDragger* dragger() const { return m_dragger; }

private:
    WindowDragger* m_dragger;
};

}  // namespace oru::ui
