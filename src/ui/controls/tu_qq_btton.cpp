// The click action of TuQQBtton.
#include "ui/controls/tu_qq_btton.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuQQBtton::Click() {
    guarded([](IuApplication& app) { app.LoginQueryQQandWXUrl(ScanLoginKind::QQ); });
}

}  // namespace oru::ui
