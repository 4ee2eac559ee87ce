// The QQ scan-login button.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuQQBtton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
