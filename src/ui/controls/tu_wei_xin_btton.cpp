// The click action of TuWeiXinBtton.
#include "ui/controls/tu_wei_xin_btton.h"

#include "ui/controls/iu_application.h"

namespace oru::ui {

void TuWeiXinBtton::Click() {
    guarded([](IuApplication& app) { app.LoginQueryQQandWXUrl(ScanLoginKind::WeChat); });
}

}  // namespace oru::ui
