// Character set guess of the page view.
#include "ui/controls/page_text.h"

#include <QStringDecoder>

namespace oru::ui {
namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

bool isNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
}

// The first "charset = name" (spaces around '=', the name optionally quoted) in lower-cased text; scanned by hand
// because the page is shown at start-up and a regular expression would be compiled for it.
QByteArray declaredCharset(const QByteArray& head) {
    static constexpr QByteArrayView kKey("charset");
    for (qsizetype at = head.indexOf(kKey); at >= 0; at = head.indexOf(kKey, at + 1)) {
        qsizetype i = at + kKey.size();
        while (i < head.size() && isSpace(head[i]))
            ++i;
        if (i == head.size() || head[i] != '=')
            continue;
        ++i;
        while (i < head.size() && isSpace(head[i]))
            ++i;
        if (i < head.size() && (head[i] == '"' || head[i] == '\''))
            ++i;
        const qsizetype start = i;
        while (i < head.size() && isNameCharacter(head[i]))
            ++i;
        if (i > start)
            return head.mid(start, i - start);
    }
    return {};
}

}  // namespace

QString DecodePageText(const QByteArray& body) {
    QString text;
    const QByteArray head = body.left(2048).toLower();
    const QByteArray declared = declaredCharset(head);
    if (!declared.isEmpty() && declared != "utf-8" && declared != "utf8") {
        const QByteArray name = declared.startsWith("gb") ? QByteArray("GB18030") : declared;
        QStringDecoder decoder(name.constData());
        if (decoder.isValid())
            text = decoder.decode(body);
    }
    if (text.isNull())
        text = QString::fromUtf8(body);
    return text;
}

}  // namespace oru::ui
