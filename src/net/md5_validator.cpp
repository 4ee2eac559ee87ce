// Accepts a download whose MD5 equals the expected hex digest.
#include "net/md5_validator.h"

namespace oru::net {

bool Md5Validator::check(QString* error) const {
    const QString actual = QString::fromLatin1(m_hash.resultView().toByteArray().toHex());
    if (actual == m_expected)
        return true;
    *error = QStringLiteral("MD5 %1, expected %2").arg(actual, m_expected);
    return false;
}

}  // namespace oru::net
