// The button that opens the recover-password dialog.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuGetBackPassButton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
