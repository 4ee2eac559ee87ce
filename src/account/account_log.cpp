// The account subsystem's log category.
#include "account/account_log.h"

namespace oru::account {

Q_LOGGING_CATEGORY(lcAccount, "oru.account")

}  // namespace oru::account
