// The update subsystem's log category.
#pragma once

#include <QLoggingCategory>

namespace oru::update {

Q_DECLARE_LOGGING_CATEGORY(lcUpdate)

}  // namespace oru::update
