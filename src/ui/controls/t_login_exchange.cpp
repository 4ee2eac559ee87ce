// The click action of TLoginExchange: the check flips first, then the controller switches the login mode.
#include "ui/controls/t_login_exchange.h"

#include "ui/controls/iu_application.h"
#include "ui/controls/ui_log.h"

namespace oru::ui {

void TLoginExchange::Click() {
    setCheck(!Check());
    if (IuApplication* app = application())
        runLogged("SetLoginPasswd", [app] { app->SetLoginPasswd(); });
}

}  // namespace oru::ui
