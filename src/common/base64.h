// Base64 with the standard alphabet and '=' padding (RFC 4648), no line breaks.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::common {

QString Base64Encode(const QByteArray& bytes);
// Decodes leniently the way the peers' texts need (stray whitespace ignored); *ok reports a malformed text.
QByteArray Base64Decode(const QString& text, bool* ok = nullptr);

}  // namespace oru::common
