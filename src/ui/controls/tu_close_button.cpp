// The click action of TuCloseButton: the controller closes the launcher; a window without one closes itself.
#include "ui/controls/tu_close_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuCloseButton::Click() {
    if (application()) {
        unguarded([](IuApplication& app) { app.CloseApp(); });
        return;
    }
    if (QWidget* owner = window(); owner && owner != this)
        owner->close();
}

}  // namespace oru::ui
