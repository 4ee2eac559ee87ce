// The controller's log category.
#pragma once

#include <QLoggingCategory>

namespace oru::core {

Q_DECLARE_LOGGING_CATEGORY(lcCore)

}  // namespace oru::core
