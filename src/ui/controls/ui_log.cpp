// The "oru.ui" logging category and the guard that keeps exceptions out of event handlers.
#include "ui/controls/ui_log.h"

#include <exception>

namespace oru::ui {

// Debug lines (skin properties left out) show only when logging rules turn them on ("oru.ui.debug=true").
Q_LOGGING_CATEGORY(lcUi, "oru.ui", QtInfoMsg)

void runLogged(const char* operation, const std::function<void()>& call) {
    try {
        call();
    } catch (const std::exception& error) {
        qCWarning(lcUi) << operation << "failed:" << error.what();
    } catch (...) {
        qCWarning(lcUi) << operation << "failed";
    }
}

}  // namespace oru::ui
