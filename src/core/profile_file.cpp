// An initialisation file with the semantics of the Windows profile functions.
#include "core/profile_file.h"

#include <QFile>
#include <QSaveFile>
#include <limits>
#include <utility>

#include "common/ansi.h"

namespace oru::core {

namespace {

// Holds an initialisation file as a list of lines, each with its raw bytes and its own line end,
// so lines that are not edited are written back byte for byte. Parsing picks the encoding from the
// byte order mark and sorts lines into sections, keys and others. Reads look up the section, then
// the key, and convert the text, with a fallback when that fails. Writes of every type end in
// writeString, which changes or inserts lines in memory; nothing reaches the disk until save.
const QByteArray kUtf16Bom("\xFF\xFE", 2);

// Section and key names match without regard to case, so "sid" finds "SID".
bool sameName(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

}  // namespace

ProfileFile ProfileFile::parse(const QByteArray& bytes) {
    ProfileFile file;
    QByteArray body = bytes;
    if (body.startsWith(kUtf16Bom)) {
        file.m_encoding = Encoding::Utf16LE;
        file.m_bom = true;
        body.remove(0, 2);
    }
    // Bytes per code unit; the scan moves in these steps and so stays aligned in UTF-16.
    const int unit = file.m_encoding == Encoding::Utf16LE ? 2 : 1;
    qsizetype start = 0;
    // Scans whole units only: a UTF-16 body of 5 bytes is scanned up to 4, and the odd byte is
    // kept by the tail step below.
    const qsizetype size = body.size() - (body.size() % unit);
    qsizetype pos = 0;
    while (pos < size) {
        // In UTF-16LE a line feed is 0A 00. Without the test of the second byte, U+010A, stored as
        // 0A 01, would split a line.
        const bool newline = body.at(pos) == '\n' && (unit == 1 || body.at(pos + 1) == '\0');
        if (!newline) {
            pos += unit;
            continue;
        }
        qsizetype contentEnd = pos;
        // Moves a carriage return from the content to the line end: "a=1\r\n" becomes "a=1" and
        // "\r\n". The comparison with start keeps an empty line from reaching back into the line
        // before it.
        if (contentEnd - unit >= start && body.at(contentEnd - unit) == '\r' &&
            (unit == 1 || body.at(contentEnd - 1) == '\0'))
            contentEnd -= unit;
        file.m_lines.append(
            file.makeLine(body.mid(start, contentEnd - start), body.mid(contentEnd, pos + unit - contentEnd)));
        pos += unit;
        start = pos;
    }
    // A last line without a newline gets an empty end, which writeString later uses to see that a
    // line end has to be added.
    if (start < body.size())
        file.m_lines.append(file.makeLine(body.mid(start), QByteArray()));
    return file;
}

ProfileFile ProfileFile::load(const QString& path) {
    QFile file(path);
    // A file that cannot be opened looks the same to the caller as an empty one.
    if (!file.open(QIODevice::ReadOnly))
        return ProfileFile();
    return parse(file.readAll());
}

QString ProfileFile::decode(const QByteArray& raw) const {
    if (m_encoding == Encoding::Utf16LE)
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(raw.constData()), raw.size() / 2);
    return common::fromAnsi(raw);
}

QByteArray ProfileFile::encode(const QString& text) const {
    if (m_encoding == Encoding::Utf16LE)
        return QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    return common::toAnsi(text);
}

QByteArray ProfileFile::newLineEnd() const {
    return encode(QStringLiteral("\r\n"));
}

ProfileFile::Line ProfileFile::makeLine(QByteArray raw, QByteArray end) const {
    Line line{std::move(raw), std::move(end), QString(), Kind::Other, QString()};
    // The trimmed text serves lookups only; the raw bytes keep the original spacing for writing.
    line.text = decode(line.raw).trimmed();
    const QString& text = line.text;
    if (text.startsWith(u'[')) {
        const qsizetype close = text.indexOf(u']');
        // Text after the bracket is ignored, so "[Client] x" is named "Client"; without a closing
        // bracket the rest of the line is the name.
        line.name = (close < 0 ? text.mid(1) : text.mid(1, close - 1)).trimmed();
        line.kind = Kind::Section;
        return line;
    }
    const qsizetype equals = text.indexOf(u'=');
    // A line that starts with "=" has no name and stays Other. ";SID=3" becomes a key named ";SID"
    // and therefore never matches "SID".
    if (equals > 0) {
        line.name = text.left(equals).trimmed();
        line.kind = Kind::Key;
    }
    return line;
}

int ProfileFile::findSection(const QString& section) const {
    for (int i = 0; i < m_lines.size(); ++i) {
        // The first match wins, so a repeated section further down is neither read nor changed.
        if (m_lines.at(i).kind == Kind::Section && sameName(m_lines.at(i).name, section))
            return i;
    }
    return -1;
}

int ProfileFile::findKey(int sectionLine, const QString& key) const {
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        const Line& line = m_lines.at(i);
        // Stops at the next header, or a key of the same name in another section would be found.
        if (line.kind == Kind::Section)
            break;
        if (line.kind == Kind::Key && sameName(line.name, key))
            return i;
    }
    return -1;
}

std::optional<QString> ProfileFile::value(const QString& section, const QString& key) const {
    const int sectionLine = findSection(section);
    if (sectionLine < 0)
        return std::nullopt;
    const int keyLine = findKey(sectionLine, key);
    if (keyLine < 0)
        return std::nullopt;
    const QString& text = m_lines.at(keyLine).text;
    // Splits at the first "=", so "a=b=c" has the value "b=c".
    QString result = text.mid(text.indexOf(u'=') + 1).trimmed();
    // Strips one pair of equal quotes; a lone or mismatched quote stays part of the value.
    if (result.size() >= 2 && (result.front() == u'"' || result.front() == u'\'') && result.back() == result.front())
        result = result.mid(1, result.size() - 2);
    return result;
}

QString ProfileFile::readString(const QString& section, const QString& key, const QString& fallback) const {
    // The fallback stands in for a missing key only: "Resolution=" returns an empty string.
    return value(section, key).value_or(fallback);
}

int ProfileFile::readInteger(const QString& section, const QString& key, int fallback) const {
    const std::optional<QString> text = value(section, key);
    if (!text)
        return fallback;
    QString digits = text->trimmed();
    int base = 10;
    bool negative = false;
    // The sign is taken off before the prefix is looked at, so "-0x10" gives -16 and "$1F" gives
    // 31.
    if (digits.startsWith(u'-') || digits.startsWith(u'+')) {
        negative = digits.front() == u'-';
        digits.remove(0, 1);
    }
    if (digits.startsWith(QStringLiteral("0x"), Qt::CaseInsensitive) || digits.startsWith(u'$')) {
        digits.remove(0, digits.front() == u'$' ? 1 : 2);
        base = 16;
    }
    bool ok = false;
    const qlonglong number = digits.toLongLong(&ok, base);
    // toLongLong would accept another sign or leading spaces; testing the first character rejects
    // "--5" and "- 5".
    if (!ok || digits.isEmpty() || !digits.front().isLetterOrNumber())
        return fallback;
    const qlonglong signedNumber = negative ? -number : number;
    // The range is checked in 64 bits after the sign is applied: -2147483648 is accepted,
    // 2147483648 returns the fallback.
    if (signedNumber < std::numeric_limits<int>::min() || signedNumber > std::numeric_limits<int>::max())
        return fallback;
    return static_cast<int>(signedNumber);
}

bool ProfileFile::readBool(const QString& section, const QString& key, bool fallback) const {
    // Any number other than 0 is true; a word such as "true" is no number and gives the fallback.
    return readInteger(section, key, fallback ? 1 : 0) != 0;
}

void ProfileFile::writeString(const QString& section, const QString& key, const QString& text) {
    const int sectionLine = findSection(section);
    if (sectionLine < 0) {
        // An unfinished last line is ended first, otherwise the new header would be glued to it,
        // as in "a=1[Client]".
        if (!m_lines.isEmpty() && m_lines.last().end.isEmpty()) {
            if (m_lines.last().raw.isEmpty())
                m_lines.removeLast();
            else
                m_lines.last().end = newLineEnd();
        }
        m_lines.append(makeLine(encode(u'[' + section + u']'), newLineEnd()));
        m_lines.append(makeLine(encode(key + u'=' + text), newLineEnd()));
        return;
    }
    const int keyLine = findKey(sectionLine, key);
    if (keyLine >= 0) {
        // Keep the key exactly as the file spells it; only the value changes.
        Line& line = m_lines[keyLine];
        const QString current = decode(line.raw);
        // Works on the raw line, not the trimmed text: " SID = 3" set to 7 becomes " SID =7", with
        // its own line end.
        line = makeLine(encode(current.left(current.indexOf(u'=') + 1) + text), line.end);
        return;
    }
    // After the section's last non-blank line, so blank lines that separate sections stay where they are.
    int insertAt = sectionLine + 1;
    for (int i = sectionLine + 1; i < m_lines.size(); ++i) {
        if (m_lines.at(i).kind == Kind::Section)
            break;
        // With the header at 0, a key at 1, a blank at 2 and the next section at 3, the new key
        // goes in at 2.
        if (!m_lines.at(i).text.isEmpty())
            insertAt = i + 1;
    }
    // The line before the insertion may be the unfinished last one of the file and needs an end
    // before another follows.
    if (m_lines.at(insertAt - 1).end.isEmpty())
        m_lines[insertAt - 1].end = newLineEnd();
    m_lines.insert(insertAt, makeLine(encode(key + u'=' + text), newLineEnd()));
}

void ProfileFile::writeInteger(const QString& section, const QString& key, int number) {
    writeString(section, key, QString::number(number));
}

void ProfileFile::writeBool(const QString& section, const QString& key, bool flag) {
    writeString(section, key, flag ? QStringLiteral("1") : QStringLiteral("0"));
}

QByteArray ProfileFile::toBytes() const {
    QByteArray bytes;
    // parse removed the mark from the body, so it has to be put back for the next load to
    // recognise UTF-16.
    if (m_bom)
        bytes += kUtf16Bom;
    for (const Line& line : m_lines)
        bytes += line.raw + line.end;
    return bytes;
}

bool ProfileFile::save(const QString& path) const {
    // The old file stays until commit replaces it, and commit also reports a write that failed
    // before it.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(toBytes());
    return file.commit();
}

}  // namespace oru::core
