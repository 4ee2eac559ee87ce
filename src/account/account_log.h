// The account subsystem's log category. Entries, bodies and tokens never reach a log line.
#pragma once

#include <QLoggingCategory>

namespace oru::account {

Q_DECLARE_LOGGING_CATEGORY(lcAccount)

}  // namespace oru::account
