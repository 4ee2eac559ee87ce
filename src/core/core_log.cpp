// The controller's log category.
#include "core/core_log.h"

namespace oru::core {

// Debug lines only on request (--verbose or QT_LOGGING_RULES); the status line's texts always.
Q_LOGGING_CATEGORY(lcCore, "oru.core", QtInfoMsg)

}  // namespace oru::core
