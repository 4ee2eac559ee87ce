// The application/x-www-form-urlencoded form of the account requests' entries.
#include "account/form_encoding.h"

namespace oru::account {
namespace {

// Turns "name=value" entries into a form request body: FormBody splits and joins the entries, and
// FormUrlEncode escapes each part byte by byte, with staysAsIs naming the bytes that pass
// unchanged.
bool staysAsIs(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '*' || c == '-' ||
           c == '.' || c == '_';
}

}  // namespace

QByteArray FormUrlEncode(const QString& text) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    // The worst case is three output characters for one byte, so the buffer need not grow in the
    // loop.
    out.reserve(utf8.size() * 3);
    for (const char c : utf8) {
        if (staysAsIs(c)) {
            out.append(c);
        } else if (c == ' ') {
            out.append('+');
        } else {
            // A plain char may be signed; without the cast a byte such as 0xE4 could give a
            // negative index. As unsigned it splits into 14 and 4, giving "%E4".
            const auto byte = static_cast<unsigned char>(c);
            out.append('%');
            out.append(kHex[byte >> 4]);
            out.append(kHex[byte & 0x0F]);
        }
    }
    return out;
}

QByteArray FormBody(const QStringList& entries) {
    QByteArray body;
    for (const QString& entry : entries) {
        if (!body.isEmpty())
            body.append('&');
        // Only the first "=" separates; later ones belong to the value, so "a=b=c" becomes
        // "a=b%3Dc".
        const qsizetype eq = entry.indexOf(QLatin1Char('='));
        if (eq < 0) {
            body.append(FormUrlEncode(entry));
            continue;
        }
        body.append(FormUrlEncode(entry.left(eq)));
        body.append('=');
        body.append(FormUrlEncode(entry.mid(eq + 1)));
    }
    return body;
}

}  // namespace oru::account
