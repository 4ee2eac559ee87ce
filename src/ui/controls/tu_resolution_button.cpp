// The click action of TuResolutionButton.
#include "ui/controls/tu_resolution_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuResolutionButton::Click() {
    unguarded([](IuApplication& app) { app.DropDownResolution(); });
}

}  // namespace oru::ui
