// The toggle between account-and-password login and phone-code login.
#pragma once

#include "ui/controls/t_check_image_button.h"

namespace oru::ui {

class TLoginExchange : public TCheckImageButton {
    Q_OBJECT
public:
    using TCheckImageButton::TCheckImageButton;

protected:
    void Click() override;
};

}  // namespace oru::ui
