// The click action of TuRepairButton.
#include "ui/controls/tu_repair_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuRepairButton::Click() {
    unguarded([](IuApplication& app) { app.RepairClient(); });
}

}  // namespace oru::ui
