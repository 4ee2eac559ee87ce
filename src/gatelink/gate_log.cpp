// The gate link's log category.
#include "gatelink/gate_log.h"

namespace oru::gatelink {

// Debug lines only on request (--verbose or QT_LOGGING_RULES); warnings always.
Q_LOGGING_CATEGORY(lcGate, "oru.gate", QtInfoMsg)

}  // namespace oru::gatelink
