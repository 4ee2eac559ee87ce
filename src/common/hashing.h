// MD5 digests in the two text forms the launcher's peers expect.
#pragma once

#include <QString>

namespace oru::common {

// Lowercase hex MD5; every UTF-16 code unit above 0x7F is hashed as '?'. Used for request signatures.
QString MD5Hex(const QString& text);

// Uppercase hex MD5 of the text in the ANSI code page.
QString MD5Fingerprint(const QString& text);

}  // namespace oru::common
