// Accepts a download of exactly the expected size.
#include "net/size_validator.h"

namespace oru::net {

bool SizeValidator::check(QString* error) const {
    if (m_seen == m_expected)
        return true;
    *error = QStringLiteral("size %1 bytes, expected %2").arg(m_seen).arg(m_expected);
    return false;
}

}  // namespace oru::net
