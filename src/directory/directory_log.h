// The directory's log category.
#pragma once

#include <QLoggingCategory>

namespace oru::directory {

Q_DECLARE_LOGGING_CATEGORY(lcDirectory)

}  // namespace oru::directory
