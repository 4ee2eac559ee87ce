// The button that opens the phone registration dialog.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuPhoneRepairButton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
