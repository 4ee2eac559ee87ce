// The click action of TuStartBtton.
#include "ui/controls/tu_start_btton.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuStartBtton::Click() {
    guarded([](IuApplication& app) { app.StartGame(); });
}

}  // namespace oru::ui
