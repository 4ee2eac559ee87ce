// The button that starts the first-aid tool.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class Tu360Btton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
