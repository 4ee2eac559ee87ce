// The logging category of the skin controls and skin building, and the guard around controller calls.
#pragma once

#include <QLoggingCategory>
#include <functional>

namespace oru::ui {

Q_DECLARE_LOGGING_CATEGORY(lcUi)

// Runs a controller operation from an event handler: an exception it throws is logged, never passed on.
void runLogged(const char* operation, const std::function<void()>& call);

}  // namespace oru::ui
