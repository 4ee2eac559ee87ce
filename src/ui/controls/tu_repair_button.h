// The button that runs the client package installer.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuRepairButton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
