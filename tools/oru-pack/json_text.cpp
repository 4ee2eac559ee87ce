// A tiny JSON text writer that keeps members in the order they are added.
#include "json_text.h"

namespace oru::pack {

// The result includes the surrounding quotes, so it can be placed in a JSON text as it is. Member
// names and text values both pass through here.
QString jsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out.append(u'"');
    for (QChar c : text) {
        switch (c.unicode()) {
            case '"':
                out.append(QLatin1String("\\\""));
                break;
            case '\\':
                out.append(QLatin1String("\\\\"));
                break;
            case '\n':
                out.append(QLatin1String("\\n"));
                break;
            case '\r':
                out.append(QLatin1String("\\r"));
                break;
            case '\t':
                out.append(QLatin1String("\\t"));
                break;
            default:
                if (c.unicode() < 0x20)
                    out.append(QStringLiteral("\\u%1").arg(c.unicode(), 4, 16, QLatin1Char('0')));
                else
                    out.append(c);
        }
    }
    out.append(u'"');
    return out;
}

void JsonObjectText::add(const QString& name, const QString& text) {
    addRaw(name, jsonString(text));
}

void JsonObjectText::add(const QString& name, qint64 number) {
    addRaw(name, QString::number(number));
}

// The value is inserted unchecked, so it must already be valid JSON. A repeated name is not
// merged: both members are written.
void JsonObjectText::addRaw(const QString& name, const QString& json) {
    m_members.append(jsonString(name) + QStringLiteral(": ") + json);
}

QString JsonObjectText::toString() const {
    if (m_members.isEmpty())
        return QStringLiteral("{}");
    QStringList lines;
    for (QString member : m_members) {
        // jsonString escapes line breaks inside texts, so a real one here comes from a raw value
        // such as a nested object. The loop works on a copy, which leaves the stored members
        // unindented for another call.
        member.replace(u'\n', QStringLiteral("\n  "));  // a nested object moves one level in
        lines.append(QStringLiteral("  ") + member);
    }
    return QStringLiteral("{\n") + lines.join(QStringLiteral(",\n")) + QStringLiteral("\n}");
}

}  // namespace oru::pack
