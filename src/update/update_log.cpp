// The update subsystem's log category.
#include "update/update_log.h"

namespace oru::update {

Q_LOGGING_CATEGORY(lcUpdate, "oru.update", QtInfoMsg)

}  // namespace oru::update
