// Writing the component tree as the readable text form of a skin: values, texts and names as the parser reads them.
#include "ui/skin/form_text_writer.h"

#include <QtEndian>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstring>

#include "ui/skin/float80.h"
#include "ui/skin/form_text_syntax.h"

namespace oru::ui {

namespace {

// Bytes of data, so a full line shows 64 hexadecimal digits.
constexpr int kBinaryBytesPerLine = 32;
// Counted in UTF-16 units of the source text, not in output bytes: a doubled quote or a #code
// counts as one.
constexpr int kStringCharsPerLine = 64;

// A name the text form can hold: identifier parts, joined by points where dotted is allowed.
bool isWritableName(const QByteArray& utf8, bool dotted) {
    if (utf8.isEmpty())
        return false;
    const QString text = QString::fromUtf8(utf8);
    // Bytes that are not valid UTF-8 decode to replacement characters and encode back differently.
    // Such a name would change on the way through the text, so it is refused.
    if (text.toUtf8() != utf8)
        return false;
    // True at the start and after a point, where a letter or underscore is required. "Font.Name"
    // passes, while ".a", "a..b", "a.1" and "a." fail, the last one through the final test.
    bool partStart = true;
    for (QChar c : text) {
        if (dotted && c == u'.') {
            if (partStart)
                return false;
            partStart = true;
            continue;
        }
        if (partStart ? !isSkinTextIdentStart(c) : !isSkinTextIdentChar(c))
            return false;
        partStart = false;
    }
    return !partStart;
}

// A Single, Double or Date value from its stored little-endian bytes (the value holds exactly sizeof(T) of them).
template <typename T>
T storedFloat(const SkinValue& v) {
    // Zeroed first, and the copy is limited to the shorter length, so a short value neither reads
    // past its bytes nor leaves part of the buffer unset.
    char raw[sizeof(T)] = {};
    const QByteArray bytes = v.rawBytes();
    std::memcpy(raw, bytes.constData(), std::min(size_t(bytes.size()), sizeof raw));
    return qFromLittleEndian<T>(raw);
}

// Identifier values that would read back as another value type.
bool isValueWord(const QByteArray& ident) {
    return isSkinTextWord(ident, {"True", "False", "nil", "Null"});
}

// Walks the tree and appends to one buffer. An error ends the current method but not the walk:
// callers carry on, later output may be incomplete, and take() throws all of it away.
class TextWriter {
public:
    // Moves the buffer out, so it is meant to be the last call. After an error the result is
    // empty, so partial text does not reach the caller.
    QByteArray take() { return m_error.isEmpty() ? std::move(m_out) : QByteArray(); }
    const QString& error() const { return m_error; }

    void writeComponent(const SkinComponent& c, int indent) {
        const QByteArray pad(indent, ' ');
        m_out += pad;
        if (c.filerFlags.testFlag(SkinFilerFlag::Inline))
            m_out += "inline ";
        else if (c.filerFlags.testFlag(SkinFilerFlag::Inherited))
            m_out += "inherited ";
        else
            m_out += "object ";
        // Without a name, the class stands alone after the keyword, and the parser reads a single
        // word with no colon as the class.
        if (!c.name.isEmpty()) {
            const QByteArray name = c.name.toUtf8();
            if (!isWritableName(name, false))
                return setError(QStringLiteral("component name '%1' is not an identifier").arg(c.name));
            m_out += name + ": ";
        }
        if (!isWritableName(c.className, false))
            return setError(QStringLiteral("class name '%1' is not an identifier").arg(QString::fromUtf8(c.className)));
        m_out += c.className;
        if (c.filerFlags.testFlag(SkinFilerFlag::ChildPos))
            m_out += " [" + QByteArray::number(c.filerPosition) + "]";
        m_out += '\n';
        // Properties go before the children because the parser rejects a property that follows a
        // child object.
        writeProperties(c.properties, indent + 2);
        for (const SkinComponent& child : c.children)
            writeComponent(child, indent + 2);
        m_out += pad + "end\n";
    }

private:
    void setError(const QString& why) {
        // Keeps the first reason, since the walk goes on after an error and may run into more.
        if (m_error.isEmpty())
            m_error = why;
    }

    void writeProperties(const QList<SkinProperty>& properties, int indent) {
        for (const SkinProperty& p : properties) {
            // The reserved test looks at the part before the first point: a property called
            // "End.Left" would be read as the end of its object.
            if (!isWritableName(p.name, true) || isReservedSkinPropertyName(p.name))
                return setError(
                    QStringLiteral("property name '%1' is not an identifier").arg(QString::fromUtf8(p.name)));
            m_out += QByteArray(indent, ' ') + p.name + " = ";
            writeValue(p.value, indent);
            m_out += '\n';
        }
    }

    void writeValue(const SkinValue& v, int indent) {
        switch (v.type()) {
            case SkinValueType::Null:
                m_out += "Null";
                return;
            case SkinValueType::Nil:
                m_out += "nil";
                return;
            case SkinValueType::False:
                m_out += "False";
                return;
            case SkinValueType::True:
                m_out += "True";
                return;
            // The stored width is not written. The parser chooses the type again from the value.
            case SkinValueType::Int8:
            case SkinValueType::Int16:
            case SkinValueType::Int32:
            case SkinValueType::Int64:
                m_out += QByteArray::number(v.rawInt());
                return;
            // The raw count of ten-thousandths is written without a point, as the parser requires:
            // 12.5 becomes 125000c.
            case SkinValueType::Currency:
                m_out += QByteArray::number(v.rawInt()) + 'c';
                return;
            case SkinValueType::Extended:
            case SkinValueType::Single:
            case SkinValueType::Double:
            case SkinValueType::Date:
                m_out += formatFloat(v);
                return;
            // The four text types share one notation, and the parser chooses among them again from
            // the characters.
            case SkinValueType::String:
            case SkinValueType::LString:
            case SkinValueType::WString:
            case SkinValueType::UTF8String:
                writeString(v.toString(), indent);
                return;
            case SkinValueType::Ident: {
                const QByteArray ident = v.rawBytes();
                // An identifier spelled like True or nil would come back as a different type, so
                // it is an error here.
                if (!isWritableName(ident, true) || isValueWord(ident))
                    return setError(QStringLiteral("identifier '%1' cannot be written").arg(QString::fromUtf8(ident)));
                m_out += ident;
                return;
            }
            case SkinValueType::Set: {
                m_out += '[';
                bool first = true;
                for (const QByteArray& member : v.setMembers()) {
                    if (!isWritableName(member, false))
                        return setError(
                            QStringLiteral("set member '%1' is not an identifier").arg(QString::fromUtf8(member)));
                    if (!first)
                        m_out += ", ";
                    m_out += member;
                    first = false;
                }
                m_out += ']';
                return;
            }
            case SkinValueType::Binary: {
                const QByteArray data = v.binary();
                m_out += '{';
                // Forty bytes give one line of 32 and one of 8, with the closing brace right after
                // the last digit. Empty data gives {}.
                for (qsizetype i = 0; i < data.size(); i += kBinaryBytesPerLine) {
                    m_out += '\n' + QByteArray(indent + 2, ' ');
                    m_out += data.mid(i, kBinaryBytesPerLine).toHex().toUpper();
                }
                m_out += '}';
                return;
            }
            case SkinValueType::List: {
                m_out += '(';
                for (const SkinValue& item : v.listItems()) {
                    // The line break is the separator between items. Two texts on separate lines
                    // stay two items, because joining them would take a +.
                    m_out += '\n' + QByteArray(indent + 2, ' ');
                    writeValue(item, indent + 2);
                }
                m_out += ')';
                return;
            }
            case SkinValueType::Collection: {
                m_out += '<';
                for (const SkinCollectionItem& item : v.collectionItems()) {
                    m_out += '\n' + QByteArray(indent + 2, ' ') + "item";
                    // The brackets are written only when the item has an index, so an index of
                    // zero is kept apart from none.
                    if (item.index)
                        m_out += " [" + QByteArray::number(item.index->rawInt()) + ']';
                    m_out += '\n';
                    writeProperties(item.properties, indent + 4);
                    m_out += QByteArray(indent + 2, ' ') + "end";
                }
                m_out += '>';
                return;
            }
        }
    }

    // to_chars without a precision gives the shortest digits that read back to the same value, and
    // it ignores the locale. The suffix then tells the parser which type to restore; Extended has
    // none.
    static QByteArray formatFloat(const SkinValue& v) {
        char buffer[128];
        std::to_chars_result r{buffer, std::errc()};
        const char* suffix = "";
        bool finite = true;
        switch (v.type()) {
            case SkinValueType::Extended: {
                const long double value = float80ToLongDouble(v.rawBytes());
                finite = std::isfinite(value);
                // On a host whose long double is not the 80-bit format, the value is narrowed to
                // double before it is printed.
                if (finite)
                    r = hostHasFloat80() ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                         : std::to_chars(buffer, buffer + sizeof buffer, double(value));
                break;
            }
            case SkinValueType::Single: {
                const float value = storedFloat<float>(v);
                finite = std::isfinite(value);
                suffix = "s";
                if (finite)
                    r = std::to_chars(buffer, buffer + sizeof buffer, value);
                break;
            }
            default: {
                const double value = storedFloat<double>(v);
                finite = std::isfinite(value);
                suffix = v.type() == SkinValueType::Date ? "d" : "f";
                if (finite)
                    r = std::to_chars(buffer, buffer + sizeof buffer, value);
                break;
            }
        }
        // The text form has no infinities or NaNs; they are written as zero.
        QByteArray text = finite && r.ec == std::errc() ? QByteArray(buffer, r.ptr - buffer) : QByteArray("0");
        // Without a point or exponent, an Extended 5 would be read back as an integer, so it
        // becomes 5.0. A result such as 1e+22 is left as it is. The suffixed types get the same
        // treatment.
        if (!text.contains('.') && !text.contains('e'))
            text += ".0";
        return text + suffix;
    }

    static bool isPlainChar(QChar c) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '\'')
            return false;
        if (u < 0x80)
            return true;
        // Half a pair on its own has no valid UTF-8 form, so it has to be written as a code.
        if (c.isSurrogate())
            return false;
        // Characters that are invisible, unassigned or break lines would be lost or misread in an
        // editor, so they are written as codes. A zero width space, for example, becomes #8203.
        switch (c.category()) {
            case QChar::Other_Control:
            case QChar::Other_Format:
            case QChar::Other_NotAssigned:
            case QChar::Other_PrivateUse:
            case QChar::Separator_Line:
            case QChar::Separator_Paragraph:
                return false;
            default:
                return true;
        }
    }

    // Printable characters in quotes ('' for a quote), all others as #code; long texts wrap with +.
    void writeString(const QString& text, int indent) {
        // An empty text still needs its pair of quotes; with nothing written, the property would
        // have no value.
        if (text.isEmpty()) {
            m_out += "''";
            return;
        }
        bool inQuotes = false;
        int onLine = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // Checked before a character is written, so a + appears only when more text follows,
            // as the parser demands. A text of 64 plain characters stays on one line; one of 70 is
            // split into 64 and 6.
            if (onLine >= kStringCharsPerLine) {
                // The quote must be closed before the break, because the parser treats a line end
                // inside quotes as unterminated text.
                if (inQuotes)
                    m_out += '\'';
                inQuotes = false;
                m_out += " +\n" + QByteArray(indent + 2, ' ');
                onLine = 0;
            }
            const QChar c = text[i];
            // A valid surrogate pair of a printable character stays readable.
            if (c.isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                const char32_t code = QChar::surrogateToUcs4(c, text[i + 1]);
                const auto category = QChar::category(code);
                // A pair that fails this test falls through and is written as two codes, one per
                // pass of the loop: U+E0001 becomes #56128#56321. The parser appends both halves,
                // which restores the pair.
                if (category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse &&
                    category != QChar::Other_Format) {
                    if (!inQuotes)
                        m_out += '\'';
                    inQuotes = true;
                    m_out += QString(text.mid(i, 2)).toUtf8();
                    // Skips the low half, which has just been written with the high one. The line
                    // count may therefore reach 65 before the wrap.
                    ++i;
                    onLine += 2;
                    continue;
                }
            }
            // Handled before isPlainChar(), which refuses the quote. It stays inside the quoted
            // run in doubled form, so a text of one quote is written as four.
            if (c == u'\'') {
                if (!inQuotes)
                    m_out += '\'';
                inQuotes = true;
                m_out += "''";
            } else if (isPlainChar(c)) {
                if (!inQuotes)
                    m_out += '\'';
                inQuotes = true;
                m_out += QString(c).toUtf8();
            } else {
                // Codes stand outside quotes and need no + next to a run: a, tab, b becomes
                // 'a'#9'b'. A digit after a code opens a new run, as in #9'1', so it cannot extend
                // the code.
                if (inQuotes)
                    m_out += '\'';
                inQuotes = false;
                m_out += '#' + QByteArray::number(c.unicode());
            }
            ++onLine;
        }
        if (inQuotes)
            m_out += '\'';
    }

    QByteArray m_out;
    QString m_error;
};

}  // namespace

QByteArray writeSkinText(const SkinComponent& root, QString* error) {
    TextWriter writer;
    writer.writeComponent(root, 0);
    // Set on success too, to an empty string, so a caller may reuse the same variable. On failure
    // the returned array is empty.
    if (error)
        *error = writer.error();
    return writer.take();
}

}  // namespace oru::ui
