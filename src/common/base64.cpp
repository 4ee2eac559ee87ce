// Base64 with the standard alphabet and '=' padding (RFC 4648).
#include "common/base64.h"

namespace oru::common {

QString Base64Encode(const QByteArray& bytes) {
    return QString::fromLatin1(bytes.toBase64());
}

QByteArray Base64Decode(const QString& text, bool* ok) {
    QByteArray compact;
    compact.reserve(text.size());
    bool valid = true;
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == ' ' || u == '\t' || u == '\r' || u == '\n')
            continue;
        const bool inAlphabet = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') ||
                                u == '+' || u == '/' || u == '=';
        if (!inAlphabet) {
            valid = false;
            continue;
        }
        compact.append(static_cast<char>(u));
    }
    const auto strict =
        QByteArray::fromBase64Encoding(compact, QByteArray::Base64Encoding | QByteArray::AbortOnBase64DecodingErrors);
    const bool wellFormed = strict.decodingStatus == QByteArray::Base64DecodingStatus::Ok;
    if (ok)
        *ok = valid && wellFormed;
    // A malformed text still yields what can be read from it, as the peers' decoders do.
    return wellFormed ? strict.decoded : QByteArray::fromBase64(compact);
}

}  // namespace oru::common
