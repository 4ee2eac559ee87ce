// The game client reads these files with its own parser, so every other character goes out as it is.
#include "launch/compact_json.h"

namespace oru::launch {

// Builds one flat JSON object as text. Every put ends in putRaw, which stores the name with a
// value already in JSON form, and text() joins the pairs in the order their names were first put.
// CompactJsonString quotes both the names and the text values.
QString CompactJsonString(const QString& text) {
    QString out;
    out.reserve(text.size() + 2);
    out += u'"';
    for (QChar c : text) {
        if (c == u'"')
            out += QStringLiteral("\\\"");
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c.unicode() == 0)
            out += QStringLiteral("\\u0000");
        else
            out += c;
    }
    out += u'"';
    return out;
}

void CompactJsonObject::put(const QString& name, const QString& text) {
    putRaw(name, CompactJsonString(text));
}

void CompactJsonObject::put(const QString& name, qint64 number) {
    // Stored without quotes, so 7 is written as a JSON number.
    putRaw(name, QString::number(number));
}

void CompactJsonObject::putIfNotEmpty(const QString& name, const QString& text) {
    if (!text.isEmpty())
        put(name, text);
}

// json must be a complete JSON value, because text() copies it out without escaping.
void CompactJsonObject::putRaw(const QString& name, const QString& json) {
    // Replacing in place keeps the order: a=1, b=2, a=3 gives {"a":3,"b":2}.
    for (auto& member : m_members) {
        if (member.first == name) {
            member.second = json;
            return;
        }
    }
    m_members.append({name, json});
}

QString CompactJsonObject::text() const {
    QString out(u'{');
    for (qsizetype i = 0; i < m_members.size(); ++i) {
        if (i > 0)
            out += u',';
        out += CompactJsonString(m_members[i].first) + u':' + m_members[i].second;
    }
    out += u'}';
    return out;
}

}  // namespace oru::launch
