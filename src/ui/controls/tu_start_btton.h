// The button that starts the game.
#pragma once

#include "ui/controls/tu_image_button.h"

namespace oru::ui {

class TuStartBtton : public TuImageButton {
    Q_OBJECT
public:
    using TuImageButton::TuImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
