// Parser and writer of the registry file; values are quoted so that any text survives a round trip.
#include "platform/linux/registry_file.h"

#include <QStringList>

namespace oru::platform {

namespace {

QString quote(const QString& text) {
    QString out(u'"');
    for (QChar c : text) {
        if (c == u'"' || c == u'\\')
            out += u'\\', out += c;
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out + u'"';
}

// Reads a quoted text starting at pos (on the opening quote); pos ends behind the closing quote.
std::optional<QString> unquote(const QString& line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    for (++pos; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            ++pos;
            return out;
        }
        if (c != u'\\') {
            out += c;
            continue;
        }
        if (++pos >= line.size())
            return std::nullopt;
        const QChar e = line[pos];
        if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u'"' || e == u'\\')
            out += e;
        else
            return std::nullopt;
    }
    return std::nullopt;
}

// One value line: "name"="text" or "name"=dword:<decimal>.
std::optional<std::pair<QString, RegistryValue>> parseValueLine(const QString& line) {
    qsizetype pos = 0;
    const auto name = unquote(line, pos);
    if (!name || pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    ++pos;
    if (line.mid(pos, 6) == QLatin1String("dword:")) {
        bool ok = false;
        const int number = line.mid(pos + 6).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return std::pair{*name, RegistryValue{2, QString::number(number)}};
    }
    const auto text = unquote(line, pos);
    if (!text || pos != line.size())
        return std::nullopt;
    return std::pair{*name, RegistryValue{1, *text}};
}

}  // namespace

QString NormalizeRegistryKey(const QString& key) {
    // Found by index, not removed one at a time: a key of thousands of backslashes must not cost their square.
    qsizetype first = 0;
    qsizetype end = key.size();
    while (first < end && key[first] == u'\\')
        ++first;
    while (end > first && key[end - 1] == u'\\')
        --end;
    return key.mid(first, end - first);
}

RegistryFile RegistryFile::parse(QByteArrayView bytes, bool* damaged) {
    RegistryFile file;
    if (damaged)
        *damaged = false;
    const QStringList lines = QString::fromUtf8(bytes).split(u'\n');
    std::optional<QString> current;  // the key the value lines belong to
    for (qsizetype i = 0; i < lines.size(); ++i) {
        QString line = lines[i];
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        // A last line without its line break may have been cut short while it was written.
        const bool unfinished = i == lines.size() - 1;
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !unfinished) {
            current = NormalizeRegistryKey(trimmed.mid(1, trimmed.size() - 2));
            file.keyFor(*current);
            continue;
        }
        const auto value = current && !unfinished ? parseValueLine(trimmed) : std::nullopt;
        if (!value) {
            if (damaged)
                *damaged = true;
            break;
        }
        file.setValue(*current, value->first, value->second);
    }
    return file;
}

QByteArray RegistryFile::serialize() const {
    QString out;
    for (const Key& key : m_keys) {
        out += u'[' + key.path + QStringLiteral("]\n");
        for (const auto& [name, value] : key.values) {
            out += quote(name) + u'=';
            out += value.kind == 2 ? QStringLiteral("dword:") + value.text : quote(value.text);
            out += u'\n';
        }
    }
    return out.toUtf8();
}

std::optional<RegistryValue> RegistryFile::value(const QString& key, const QString& name) const {
    const Key* found = findKey(NormalizeRegistryKey(key));
    if (!found)
        return std::nullopt;
    const auto at = found->index.constFind(name.toCaseFolded());
    if (at == found->index.constEnd())
        return std::nullopt;
    return found->values[*at].second;
}

void RegistryFile::setValue(const QString& key, const QString& name, const RegistryValue& value) {
    Key& found = keyFor(NormalizeRegistryKey(key));
    const QString folded = name.toCaseFolded();
    const auto at = found.index.constFind(folded);
    if (at != found.index.constEnd()) {
        found.values[*at].second = value;
        return;
    }
    found.index.insert(folded, found.values.size());
    found.values.append({name, value});
}

RegistryFile::Key& RegistryFile::keyFor(const QString& path) {
    const QString folded = path.toCaseFolded();
    const auto at = m_index.constFind(folded);
    if (at != m_index.constEnd())
        return m_keys[*at];
    m_index.insert(folded, m_keys.size());
    m_keys.append(Key{path, {}, {}});
    return m_keys.last();
}

const RegistryFile::Key* RegistryFile::findKey(const QString& path) const {
    const auto at = m_index.constFind(path.toCaseFolded());
    return at == m_index.constEnd() ? nullptr : &m_keys[*at];
}

}  // namespace oru::platform
