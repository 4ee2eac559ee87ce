// The click action of Tu360Btton.
#include "ui/controls/tu_360_btton.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void Tu360Btton::Click() {
    guarded([](IuApplication& app) { app.Start360(); });
}

}  // namespace oru::ui
