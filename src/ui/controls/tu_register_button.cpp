// The click action of TuRegisterButton.
#include "ui/controls/tu_register_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuRegisterButton::Click() {
    unguarded([](IuApplication& app) { app.ShowNewAccount(); });
}

}  // namespace oru::ui
