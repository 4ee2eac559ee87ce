// The click action of TuChangePassButton.
#include "ui/controls/tu_change_pass_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuChangePassButton::Click() {
    unguarded([](IuApplication& app) { app.ShowChangePassWord(); });
}

}  // namespace oru::ui
