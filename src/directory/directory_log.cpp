// The directory's log category.
#include "directory/directory_log.h"

namespace oru::directory {

// Debug lines only on request (--verbose or QT_LOGGING_RULES); warnings always.
Q_LOGGING_CATEGORY(lcDirectory, "oru.directory", QtInfoMsg)

}  // namespace oru::directory
