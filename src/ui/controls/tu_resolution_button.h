// The button that drops down the resolution list.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuResolutionButton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
