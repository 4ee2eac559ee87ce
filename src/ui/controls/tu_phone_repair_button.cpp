// The click action of TuPhoneRepairButton.
#include "ui/controls/tu_phone_repair_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuPhoneRepairButton::Click() {
    unguarded([](IuApplication& app) { app.ShowPhoneRegAccount(); });
}

}  // namespace oru::ui
