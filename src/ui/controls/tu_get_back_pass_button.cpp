// The click action of TuGetBackPassButton.
#include "ui/controls/tu_get_back_pass_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuGetBackPassButton::Click() {
    unguarded([](IuApplication& app) { app.ShowGetBackPassWord(); });
}

}  // namespace oru::ui
