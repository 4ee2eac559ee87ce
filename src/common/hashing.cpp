// MD5 digests in the two text forms the launcher's peers expect.
#include "common/hashing.h"

#include <QCryptographicHash>

#include "common/ansi.h"

namespace oru::common {

QString MD5Hex(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size());
    for (QChar c : text) {
        const char16_t unit = c.unicode();
        bytes.append(unit < 0x80 ? static_cast<char>(unit) : '?');
    }
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QString MD5Fingerprint(const QString& text) {
    return QString::fromLatin1(QCryptographicHash::hash(toAnsi(text), QCryptographicHash::Md5).toHex().toUpper());
}

}  // namespace oru::common
