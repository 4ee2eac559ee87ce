// Parser and writer of the registry file; values are quoted so that any text survives a round trip.
#include "platform/linux/registry_file.h"

namespace oru::platform {

namespace {

// Runs without a character to escape are copied whole: a value is mostly plain text.
void appendQuoted(QString& out, QStringView text) {
    out += u'"';
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // These four are escaped because the quote ends the text, the backslash starts an escape,
        // and parse splits the file at line breaks before unquote sees a line.
        if (c != u'"' && c != u'\\' && c != u'\n' && c != u'\r')
            continue;
        // Flushes the plain run before the escaped character and restarts the run behind it: a\b
        // goes out as the run a, an escaped backslash, then the tail b after the loop.
        out += text.mid(run, i - run);
        out += u'\\';
        out += c == u'\n' ? u'n' : c == u'\r' ? u'r' : QChar(c);
        run = i + 1;
    }
    out += text.mid(run);
    out += u'"';
}

// Reads a quoted text starting at pos (on the opening quote); pos ends behind the closing quote.
std::optional<QString> unquote(QStringView line, qsizetype& pos) {
    if (pos >= line.size() || line[pos] != u'"')
        return std::nullopt;
    QString out;
    // The run begins behind the opening quote, so an empty text, two quotes in a row, gives an
    // empty string and not a failure.
    qsizetype run = ++pos;
    for (; pos < line.size(); ++pos) {
        const QChar c = line[pos];
        if (c == u'"') {
            out += line.mid(run, pos - run);
            ++pos;
            return out;
        }
        if (c != u'\\')
            continue;
        out += line.mid(run, pos - run);
        // A backslash at the end of the line has nothing to escape, so the text counts as
        // unterminated.
        if (++pos >= line.size())
            return std::nullopt;
        // Accepts just the escapes appendQuoted writes; another letter rejects the text instead of
        // being guessed at.
        const QChar e = line[pos];
        if (e == u'n')
            out += u'\n';
        else if (e == u'r')
            out += u'\r';
        else if (e == u'"' || e == u'\\')
            out += e;
        else
            return std::nullopt;
        run = pos + 1;
    }
    return std::nullopt;
}

// One value line: "name"="text" or "name"=dword:<decimal>.
std::optional<std::pair<QString, RegistryValue>> parseValueLine(QStringView line) {
    qsizetype pos = 0;
    auto name = unquote(line, pos);
    // unquote leaves pos behind the closing quote, so the equals sign must follow directly; a
    // blank between them fails the line.
    if (!name || pos >= line.size() || line[pos] != u'=')
        return std::nullopt;
    ++pos;
    if (line.mid(pos).startsWith(QLatin1String("dword:"))) {
        bool ok = false;
        // Must fit a signed int, so 2147483648 is refused. Writing the parsed number back as text
        // normalizes it: dword:007 is kept as 7.
        const int number = line.mid(pos + 6).toInt(&ok);
        if (!ok)
            return std::nullopt;
        return std::pair{std::move(*name), RegistryValue{2, QString::number(number)}};
    }
    auto text = unquote(line, pos);
    // Nothing may follow the closing quote; leftover text makes the line damaged.
    if (!text || pos != line.size())
        return std::nullopt;
    return std::pair{std::move(*name), RegistryValue{1, std::move(*text)}};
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
    const QString text = QString::fromUtf8(bytes);
    const QStringView all(text);
    qsizetype current = -1;  // the key the value lines belong to
    // start may equal the size: text that ends in a line break leaves one last empty piece there,
    // which is skipped as blank and so does not count as damage. Empty input passes the same way.
    for (qsizetype start = 0; start <= all.size();) {
        qsizetype end = all.indexOf(u'\n', start);
        // A last line without its line break may have been cut short while it was written.
        const bool unfinished = end < 0;
        if (unfinished)
            end = all.size();
        QStringView line = all.mid(start, end - start);
        start = end + 1;
        if (line.endsWith(u'\r'))
            line.chop(1);
        // Blank lines and comment lines are not stored, so serialize does not bring them back.
        const QStringView trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        // A header seen before, in whatever case, leads back to the existing key, so its values
        // are merged. One without a line break fails this test and ends up as damage below.
        if (trimmed.startsWith(u'[') && trimmed.endsWith(u']') && !unfinished) {
            current = file.keyIndex(NormalizeRegistryKey(trimmed.mid(1, trimmed.size() - 2).toString()));
            continue;
        }
        // A value before the first header has no key and is damage. So is a last line without its
        // break, even if it parses: dword:1 may be the start of dword:12.
        auto value = current >= 0 && !unfinished ? parseValueLine(trimmed) : std::nullopt;
        if (!value) {
            if (damaged)
                *damaged = true;
            break;
        }
        // A repeated name overwrites the earlier value, so the last one in the file wins.
        setIn(file.m_keys[current], value->first, std::move(value->second));
    }
    return file;
}

// Keys and values go out in the order they were first added. Each line gets its line break,
// without which parse would refuse the last one.
QByteArray RegistryFile::serialize() const {
    QString out;
    for (const Key& key : m_keys) {
        out += u'[';
        out += key.path;
        out += QLatin1String("]\n");
        for (const auto& [name, value] : key.values) {
            appendQuoted(out, name);
            out += u'=';
            // Integer text is written bare, so it must be a decimal number parseValueLine can read
            // back. Any other kind is written as quoted text and reads back as kind 1.
            if (value.kind == 2) {
                out += QLatin1String("dword:");
                out += value.text;
            } else {
                appendQuoted(out, value.text);
            }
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
    setIn(m_keys[keyIndex(NormalizeRegistryKey(key))], name, value);
}

// Replacing a value keeps its position and the spelling its name was first stored with. Positions
// in the index stay valid because entries are appended or overwritten here, not removed or moved.
void RegistryFile::setIn(Key& key, const QString& name, RegistryValue value) {
    const QString folded = name.toCaseFolded();
    const auto at = key.index.constFind(folded);
    if (at != key.index.constEnd()) {
        key.values[*at].second = std::move(value);
        return;
    }
    key.index.insert(folded, key.values.size());
    key.values.append({name, std::move(value)});
}

// The first spelling of a path is the one kept and serialized. The size taken before the append is
// the position the new key will have.
qsizetype RegistryFile::keyIndex(const QString& path) {
    const QString folded = path.toCaseFolded();
    const auto at = m_index.constFind(folded);
    if (at != m_index.constEnd())
        return *at;
    m_index.insert(folded, m_keys.size());
    m_keys.append(Key{path, {}, {}});
    return m_keys.size() - 1;
}

// The pointer goes into m_keys, so it must not be held across a keyIndex call, which may append
// and move the list.
const RegistryFile::Key* RegistryFile::findKey(const QString& path) const {
    const auto at = m_index.constFind(path.toCaseFolded());
    return at == m_index.constEnd() ? nullptr : &m_keys[*at];
}

}  // namespace oru::platform
