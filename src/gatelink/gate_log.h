// The gate link's log category.
#pragma once

#include <QLoggingCategory>

namespace oru::gatelink {

Q_DECLARE_LOGGING_CATEGORY(lcGate)

}  // namespace oru::gatelink
