// The click action of TuConfigButton.
#include "ui/controls/tu_config_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuConfigButton::Click() {
    unguarded([](IuApplication& app) { app.ShowSetting(); });
}

}  // namespace oru::ui
