// The click action of TuURLButton.
#include "ui/controls/tu_url_button.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuURLButton::Click() {
    const QString url = m_url;
    guarded([&url](IuApplication& app) { app.OpenURL(url); });
}

}  // namespace oru::ui
