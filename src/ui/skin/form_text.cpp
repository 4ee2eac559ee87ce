// The readable text form of a skin (object … end blocks) and its mapping to and from the component tree.
#include "ui/skin/form_text.h"

#include <QtEndian>
#include <charconv>
#include <cerrno>
#include <clocale>
#include <initializer_list>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <locale.h>

#include "ui/skin/float80.h"
#include "ui/skin/form_stream.h"

namespace oru::ui {

namespace {

// Wrapping limits for the writer. 32 bytes give 64 hexadecimal digits a line. The string limit
// counts UTF-16 units of the source text, not the characters written, so a control character that
// comes out as #10 still counts as one.
constexpr int kBinaryBytesPerLine = 32;
constexpr int kStringCharsPerLine = 64;

// Numbers in the text form never depend on the user's locale.
locale_t cLocale() {
    // The locale object is created on the first call and then kept for the life of the process.
    // The strto…_l calls in parseNumber need it: under a locale with a decimal comma, plain strtod
    // would stop at the point in 3.5 and return 3.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Works on one UTF-16 unit. Letters of any script pass, but a character outside the basic plane
// arrives as two surrogates, which are not letters, so it cannot be part of a name.
bool isIdentStart(QChar c) {
    return c == u'_' || c.isLetter();
}

bool isIdentChar(QChar c) {
    return c == u'_' || c.isLetterOrNumber();
}

// A name the text form can hold: identifier parts, joined by points where dotted is allowed.
bool isWritableName(const QByteArray& utf8, bool dotted) {
    if (utf8.isEmpty())
        return false;
    const QString text = QString::fromUtf8(utf8);
    // Invalid UTF-8 decodes to replacement characters, so encoding it again gives different bytes.
    // Without this check, a damaged name would be judged by its replacements instead of its real
    // content.
    if (text.toUtf8() != utf8)
        return false;
    // partStart is true where a new part must begin. With dotted set, Font.Color passes, while
    // .Color and Font..Color fail at the point that finds an empty part.
    bool partStart = true;
    for (QChar c : text) {
        if (dotted && c == u'.') {
            if (partStart)
                return false;
            partStart = true;
            continue;
        }
        if (partStart ? !isIdentStart(c) : !isIdentChar(c))
            return false;
        partStart = false;
    }
    // Still being at a part start here means the name ended in a point, as in "Font.".
    return !partStart;
}

bool isOneOf(const QByteArray& word, std::initializer_list<const char*> words) {
    for (const char* w : words) {
        // The comparison ignores case, as wordIs in the parser does, so TRUE and true are caught
        // just like True.
        if (qstricmp(word.constData(), w) == 0)
            return true;
    }
    return false;
}

// Identifier values that would read back as another value type.
bool isValueWord(const QByteArray& ident) {
    // Compares the whole identifier, because parseValue reads the whole dotted name before it
    // looks for these words. An identifier such as nil.x is therefore still an ordinary
    // identifier.
    return isOneOf(ident, {"True", "False", "nil", "Null"});
}

// Property names whose first part would read back as the start or end of an object.
bool isReservedPropertyName(const QByteArray& name) {
    // Only the part before the first point counts, since peekWord stops at a point. End.Color is
    // refused because the parser would take End as the end of the block; Ending and Font.End are
    // fine.
    return isOneOf(name.left(name.indexOf('.') < 0 ? name.size() : name.indexOf('.')),
                   {"object", "inherited", "inline", "end"});
}

// Gives 0 to 15, or -1 for anything but an ASCII hexadecimal digit. Digits of other scripts give
// -1 too, which lets callers use the sign as their stop test.
int hexValue(QChar c) {
    const ushort u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// ---------------------------------------------------------------------------------------------------------------
// Writing

class TextWriter {
public:
    // One error anywhere yields an empty result. The writing methods rely on this: after an error
    // they may leave a block half written, and their callers carry on without checking. The text
    // is moved out, so this is meant as the last call on a writer.
    QByteArray take() { return m_error.isEmpty() ? std::move(m_out) : QByteArray(); }
    const QString& error() const { return m_error; }

    // Writes one object block and calls itself for the children, two spaces deeper each time.
    // Properties go before children because parseComponent refuses a property once it has read a
    // child.
    void writeComponent(const SkinComponent& c, int indent) {
        const QByteArray pad(indent, ' ');
        m_out += pad;
        // Only one keyword can be written, so inline wins when both flags are set.
        if (c.filerFlags & SkinFilerInline)
            m_out += "inline ";
        else if (c.filerFlags & SkinFilerInherited)
            m_out += "inherited ";
        else
            m_out += "object ";
        // An unnamed component is written as "object TPanel", without a colon. The parser tells
        // the forms apart by the colon: a single word is the class, and in "object Panel1: TPanel"
        // the first word is the name.
        if (!c.name.isEmpty()) {
            const QByteArray name = c.name.toUtf8();
            if (!isWritableName(name, false))
                return setError(QStringLiteral("component name '%1' is not an identifier").arg(c.name));
            m_out += name + ": ";
        }
        if (!isWritableName(c.className, false))
            return setError(
                QStringLiteral("class name '%1' is not an identifier").arg(QString::fromUtf8(c.className)));
        m_out += c.className;
        // The position in brackets depends on the flag and not on the number, so a position of 0
        // is still written and the flag is set again on reading.
        if (c.filerFlags & SkinFilerChildPos)
            m_out += " [" + QByteArray::number(c.filerPosition) + "]";
        m_out += '\n';
        writeProperties(c.properties, indent + 2);
        for (const SkinComponent& child : c.children)
            writeComponent(child, indent + 2);
        m_out += pad + "end\n";
    }

private:
    // Keeps the first error, which is the one nearest the cause; later ones may merely follow from
    // it.
    void setError(const QString& why) {
        if (m_error.isEmpty())
            m_error = why;
    }

    // Used for components and for collection items alike. The names are checked against the same
    // rules parseProperty applies, so that a written name is not taken for a keyword when read.
    void writeProperties(const QList<SkinProperty>& properties, int indent) {
        for (const SkinProperty& p : properties) {
            if (!isWritableName(p.name, true) || isReservedPropertyName(p.name))
                return setError(
                    QStringLiteral("property name '%1' is not an identifier").arg(QString::fromUtf8(p.name)));
            m_out += QByteArray(indent, ' ') + p.name + " = ";
            writeValue(p.value, indent);
            m_out += '\n';
        }
    }

    // indent is the column of the property or item that holds the value. Continuation lines go two
    // columns further in, and closing brackets stay on the last line. Nested lists and collections
    // come back here through writeValue and writeProperties.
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
            // The width is not written. On reading, the integer goes through SkinValue::fromInt,
            // which gets just the number.
            case SkinValueType::Int8:
            case SkinValueType::Int16:
            case SkinValueType::Int32:
            case SkinValueType::Int64:
                m_out += QByteArray::number(v.rawInt());
                return;
            case SkinValueType::Currency:
                // The raw integer counts ten-thousandths, so an amount of 12.5 is stored as 125000
                // and written as 125000c. Staying with integers avoids any rounding.
                m_out += QByteArray::number(v.rawInt()) + 'c';
                return;
            case SkinValueType::Extended:
            case SkinValueType::Single:
            case SkinValueType::Double:
            case SkinValueType::Date:
                m_out += formatFloat(v);
                return;
            // All string kinds share one text form, so the kind is not kept: parseString builds
            // each of them with SkinValue::fromString.
            case SkinValueType::String:
            case SkinValueType::LString:
            case SkinValueType::WString:
            case SkinValueType::UTF8String:
                writeString(v.toString(), indent);
                return;
            case SkinValueType::Ident: {
                const QByteArray ident = v.rawBytes();
                // An identifier called True or nil would be read back as a boolean or a nil value,
                // so it is reported as an error instead of changing its type silently.
                if (!isWritableName(ident, true) || isValueWord(ident))
                    return setError(
                        QStringLiteral("identifier '%1' cannot be written").arg(QString::fromUtf8(ident)));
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
                // Each line starts with a line break, so empty data comes out as {}. parseBinary
                // skips space between digits, so the breaks have no meaning.
                for (qsizetype i = 0; i < data.size(); i += kBinaryBytesPerLine) {
                    m_out += '\n' + QByteArray(indent + 2, ' ');
                    m_out += data.mid(i, kBinaryBytesPerLine).toHex().toUpper();
                }
                m_out += '}';
                return;
            }
            case SkinValueType::List: {
                m_out += '(';
                // List items have no separator but the line break. This is why a wrapped string
                // needs its +: without it, the next line would be read as another item.
                for (const SkinValue& item : v.listItems()) {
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
                    // The index is optional and is written only when the item has one, so items
                    // with and without an index stay distinct.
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

    // Uses to_chars without a precision, which gives the shortest text that reads back as the same
    // value of the type passed in, and ignores the locale. The suffix carries the type: s for
    // Single, f for Double, d for Date and none for Extended. A Single 0.1 is thus 0.1s, not the
    // longer digits it would have as a double.
    static QByteArray formatFloat(const SkinValue& v) {
        char buffer[128];
        std::to_chars_result r{buffer, std::errc()};
        const char* suffix = "";
        bool finite = true;
        switch (v.type()) {
            case SkinValueType::Extended: {
                // Where the host's long double is not the 80-bit format, the value is printed as a
                // double, so the text then holds no more than double precision.
                const long double value = float80ToLongDouble(v.rawBytes());
                finite = std::isfinite(value);
                if (finite)
                    r = hostHasFloat80() ? std::to_chars(buffer, buffer + sizeof buffer, value)
                                         : std::to_chars(buffer, buffer + sizeof buffer, double(value));
                break;
            }
            case SkinValueType::Single: {
                const float value = qFromLittleEndian<float>(v.rawBytes().constData());
                finite = std::isfinite(value);
                suffix = "s";
                if (finite)
                    r = std::to_chars(buffer, buffer + sizeof buffer, value);
                break;
            }
            default: {
                const double value = qFromLittleEndian<double>(v.rawBytes().constData());
                finite = std::isfinite(value);
                suffix = v.type() == SkinValueType::Date ? "d" : "f";
                if (finite)
                    r = std::to_chars(buffer, buffer + sizeof buffer, value);
                break;
            }
        }
        // The text form has no infinities or NaNs; they are written as zero.
        QByteArray text = finite && r.ec == std::errc() ? QByteArray(buffer, r.ptr - buffer) : QByteArray("0");
        // An Extended 3 prints as "3" and has no suffix, so without the added .0 it would be read
        // back as an integer. A form with an exponent, such as 1e+20, is already recognised as a
        // float.
        if (!text.contains('.') && !text.contains('e'))
            text += ".0";
        return text + suffix;
    }

    // Tells whether one UTF-16 unit may stand inside quotes. Controls, invisible format characters
    // and line separators would be lost to the eye or break the line, so they go out as codes.
    // Surrogates are refused here because writeString handles valid pairs first; a lone one has no
    // valid UTF-8 form and survives only as a code.
    static bool isPlainChar(QChar c) {
        const ushort u = c.unicode();
        if (u < 0x20 || u == 0x7F || u == '\'')
            return false;
        if (u < 0x80)
            return true;
        if (c.isSurrogate())
            return false;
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
        // Nothing would be written by the loop for an empty text, and parseValue needs a quote or
        // # to see a string.
        if (text.isEmpty()) {
            m_out += "''";
            return;
        }
        // inQuotes tells whether a quote is open in the output. Each branch opens or closes it as
        // needed, and neighbouring pieces join without a sign: a, line feed, b becomes 'a'#10'b'.
        bool inQuotes = false;
        int onLine = 0;
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The test comes before a character is written, so a text of exactly 64 units gets no
            // trailing +, which parseString would reject. The open quote is closed first because a
            // quoted piece may not contain a line break.
            if (onLine >= kStringCharsPerLine) {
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
                // Pairs in these categories fall through and are written as two codes. U+F0000
                // becomes #56192#56320, and the parser joins the halves again because it appends
                // each code as one UTF-16 unit.
                if (category != QChar::Other_NotAssigned && category != QChar::Other_PrivateUse &&
                    category != QChar::Other_Format) {
                    if (!inQuotes)
                        m_out += '\'';
                    inQuotes = true;
                    m_out += QString(text.mid(i, 2)).toUtf8();
                    // Skips the low half, which has been written with the high one. The count
                    // rises by two, so a line can reach 65 units when a pair starts at the 64th.
                    ++i;
                    onLine += 2;
                    continue;
                }
            }
            // Must come before the isPlainChar test, which refuses the quote and would send it out
            // as #39. A text of just one quote becomes four: the opening one, the doubled one and
            // the closing one.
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

    // Holds partial text until take() decides whether it may be handed out.
    QByteArray m_out;
    QString m_error;
};

// ---------------------------------------------------------------------------------------------------------------
// Parsing

class TextParser {
public:
    explicit TextParser(const QString& text) : m_text(text) {}

    // Reads exactly one root object. Space and comments may surround it, but other text after its
    // end is an error, so a surplus block is not dropped unnoticed.
    std::optional<SkinComponent> parseRoot() {
        skipSpace();
        SkinComponent root;
        if (!parseComponent(&root, 0))
            return std::nullopt;
        skipSpace();
        if (m_pos < m_text.size())
            return failNone(QStringLiteral("text after the root object's end"));
        return root;
    }

    const SkinTextError& error() const { return m_error; }

private:
    // Records the first error at the current position and returns false, so callers can write
    // "return fail(...)". Outer methods may call it again with a broader message while unwinding;
    // the inner, more exact one stays. Columns start at 1 and count UTF-16 units.
    bool fail(const QString& message) {
        if (m_error.message.isEmpty()) {
            m_error.line = m_line;
            m_error.column = int(m_pos - m_lineStart) + 1;
            m_error.message = message;
        }
        return false;
    }
    std::optional<SkinComponent> failNone(const QString& message) {
        fail(message);
        return std::nullopt;
    }

    // One budget for the whole text, shared by components, properties, values, set members and
    // collection items. "Left = 1" uses two elements, one for the property and one for its value.
    // It limits how much a wide input can build, where the depth checks limit a deep one.
    bool countElement() {
        if (++m_elements > kSkinMaxElements)
            return fail(QStringLiteral("too many elements"));
        return true;
    }

    // Past the end this gives a null character, which matches none of the tests for syntax. A null
    // can also occur in the text itself, so loops that accept arbitrary characters ask atEnd() as
    // well.
    QChar peek(qsizetype ahead = 0) const {
        return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar();
    }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Must not be called at the end of the text. Moving only through here keeps the line number
    // right; a CR LF pair counts as one line because just the LF is counted.
    void advance() {
        if (m_text[m_pos] == u'\n') {
            ++m_line;
            m_lineStart = m_pos + 1;
        }
        ++m_pos;
    }

    // Spaces, line breaks and // comments.
    void skipSpace() {
        while (!atEnd()) {
            const QChar c = peek();
            // A byte order mark is treated as space wherever it appears between tokens.
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0xFEFF)) {
                advance();
            } else if (c == u'/' && peek(1) == u'/') {
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else {
                break;
            }
        }
    }

    // Skips space before the character but not after it; the next reader does that itself.
    bool expect(QChar c) {
        skipSpace();
        if (peek() != c)
            return fail(QStringLiteral("'%1' expected").arg(c));
        advance();
        return true;
    }

    // An identifier, with points between parts when dotted.
    bool parseName(QByteArray* out, bool dotted, const char* what) {
        skipSpace();
        const qsizetype start = m_pos;
        if (!isIdentStart(peek()))
            return fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        while (!atEnd()) {
            if (isIdentChar(peek())) {
                advance();
            } else if (dotted && peek() == u'.' && isIdentStart(peek(1))) {
                advance();
            } else {
                break;
            }
        }
        *out = m_text.mid(start, m_pos - start).toUtf8();
        // The limit applies to the UTF-8 bytes, not the characters: 128 two-byte letters make 256
        // bytes and are too long.
        if (out->size() > 255)
            return fail(QStringLiteral("%1 longer than 255 bytes").arg(QLatin1String(what)));
        return true;
    }

    // Looks at the next word without consuming it.
    QByteArray peekWord() {
        skipSpace();
        const qsizetype save = m_pos, saveLine = m_line, saveLineStart = m_lineStart;
        QByteArray word;
        if (isIdentStart(peek())) {
            while (!atEnd() && isIdentChar(peek()))
                advance();
            word = m_text.mid(save, m_pos - save).toUtf8();
        }
        m_pos = save;
        m_line = int(saveLine);
        m_lineStart = saveLineStart;
        return word;
    }

    static bool wordIs(const QByteArray& word, const char* keyword) { return qstricmp(word.constData(), keyword) == 0; }

    // Reads a header, then properties, then child objects up to the matching end. out must be a
    // fresh component, since flags and lists are added to it. Every level of children adds one to
    // depth, which bounds the recursion.
    bool parseComponent(SkinComponent* out, int depth) {
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("objects nested too deeply"));
        if (!countElement())
            return false;
        QByteArray keyword;
        if (!parseName(&keyword, false, "object, inherited or inline"))
            return false;
        if (wordIs(keyword, "inherited"))
            out->filerFlags |= SkinFilerInherited;
        else if (wordIs(keyword, "inline"))
            out->filerFlags |= SkinFilerInline;
        else if (!wordIs(keyword, "object"))
            return fail(QStringLiteral("object, inherited or inline expected"));
        // Whether this word is the name or the class is known only once a colon has or has not
        // followed, so it is kept aside. The error text says class name because that part is the
        // required one.
        QByteArray first;
        if (!parseName(&first, false, "class name"))
            return false;
        skipSpace();
        if (peek() == u':') {
            advance();
            out->name = QString::fromUtf8(first);
            out->nameBytes = first;
            if (!parseName(&out->className, false, "class name"))
                return false;
        } else {
            out->className = first;
        }
        skipSpace();
        if (peek() == u'[') {
            advance();
            SkinValue position;
            // Int64 is refused so that the cast to int below loses nothing. The integer's type is
            // kept beside the number.
            if (!parseValue(&position, depth) || !position.isInteger() ||
                position.type() == SkinValueType::Int64)
                return fail(QStringLiteral("child position must be a 32-bit integer"));
            if (!expect(u']'))
                return false;
            out->filerFlags |= SkinFilerChildPos;
            out->filerPosition = int(position.rawInt());
            out->filerPositionType = position.type();
        }
        out->hasFilerPrefix = out->filerFlags != 0;

        while (true) {
            // The keyword is looked at before anything is consumed, because parseComponent and
            // parseProperty each read their own first word. A character that starts no word gives
            // an empty result and ends up in parseProperty, which reports it.
            const QByteArray word = peekWord();
            if (word.isEmpty() && atEnd())
                return fail(QStringLiteral("end expected"));
            if (wordIs(word, "end")) {
                QByteArray end;
                parseName(&end, false, "end");
                return true;
            }
            if (wordIs(word, "object") || wordIs(word, "inherited") || wordIs(word, "inline")) {
                SkinComponent child;
                if (!parseComponent(&child, depth + 1))
                    return false;
                out->children.append(std::move(child));
                continue;
            }
            // Enforces the order that writeComponent produces.
            if (!out->children.isEmpty())
                return fail(QStringLiteral("properties must come before the child objects"));
            SkinProperty property;
            if (!parseProperty(&property, depth))
                return false;
            out->properties.append(std::move(property));
        }
    }

    bool parseProperty(SkinProperty* out, int depth) {
        if (!countElement())
            return false;
        if (!parseName(&out->name, true, "property name"))
            return false;
        // In a component, peekWord has already sent these words elsewhere. Collection items test
        // only for end, so there this check is what stops a property called object or inline.
        if (isReservedPropertyName(out->name))
            return fail(QStringLiteral("'%1' cannot name a property").arg(QString::fromUtf8(out->name)));
        if (!expect(u'='))
            return false;
        return parseValue(&out->value, depth);
    }

    // Chooses the reader from the first character. A property's value starts at the depth of its
    // component, so objects and values share one nesting limit: a list in an object at depth 3 has
    // its items at depth 4.
    bool parseValue(SkinValue* out, int depth) {
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("values nested too deeply"));
        if (!countElement())
            return false;
        skipSpace();
        const QChar c = peek();
        if (c == u'\'' || c == u'#')
            return parseString(out);
        // isDigit also accepts digits of other scripts; parseNumber then finds no ASCII digit and
        // reports the error.
        if (c == u'-' || c == u'$' || c.isDigit())
            return parseNumber(out);
        if (c == u'[')
            return parseSet(out);
        if (c == u'(')
            return parseList(out, depth);
        if (c == u'{')
            return parseBinary(out);
        if (c == u'<')
            return parseCollection(out, depth);
        if (isIdentStart(c)) {
            // The whole dotted name is read before it is compared, so True.x is an identifier and
            // not a boolean followed by stray text.
            QByteArray ident;
            if (!parseName(&ident, true, "identifier"))
                return false;
            if (wordIs(ident, "True"))
                *out = SkinValue::fromBool(true);
            else if (wordIs(ident, "False"))
                *out = SkinValue::fromBool(false);
            else if (wordIs(ident, "nil"))
                *out = SkinValue::nil();
            else if (wordIs(ident, "Null"))
                *out = SkinValue::null();
            else
                *out = SkinValue::fromIdent(ident);
            return true;
        }
        return fail(atEnd() ? QStringLiteral("value expected") : QStringLiteral("unexpected '%1'").arg(c));
    }

    // Joins quoted pieces and # codes until neither follows. The caller has already seen a quote
    // or a #, so at least one piece is read.
    bool parseString(SkinValue* out) {
        QString text;
        while (true) {
            const QChar c = peek();
            if (c == u'\'') {
                advance();
                while (true) {
                    // A quoted piece must close on its own line, so a forgotten quote is reported
                    // there and does not swallow the rest of the text.
                    if (atEnd() || peek() == u'\n' || peek() == u'\r')
                        return fail(QStringLiteral("unterminated text"));
                    // Two quotes stand for one; a single one closes the piece. 'it''s' therefore
                    // gives it's.
                    if (peek() == u'\'') {
                        if (peek(1) == u'\'') {
                            text += u'\'';
                            advance();
                            advance();
                            continue;
                        }
                        advance();
                        break;
                    }
                    text += peek();
                    advance();
                }
            } else if (c == u'#') {
                advance();
                quint32 code = 0;
                int digits = 0;
                // #$41 is hexadecimal and #65 decimal; both give A.
                const bool hex = peek() == u'$';
                if (hex)
                    advance();
                while (!atEnd()) {
                    const int d = hex ? hexValue(peek()) : (peek().unicode() < 0x80 ? hexValue(peek()) : -1);
                    // hexValue accepts letters as well, so a decimal code must stop at values
                    // above 9.
                    if (d < 0 || (!hex && d > 9))
                        break;
                    code = code * (hex ? 16 : 10) + quint32(d);
                    // Checked after every digit, so code stays at or below 65535 before the next
                    // multiplication and cannot overflow.
                    if (code > 0xFFFF)
                        return fail(QStringLiteral("character code above 65535"));
                    advance();
                    ++digits;
                }
                if (digits == 0)
                    return fail(QStringLiteral("character code expected after #"));
                text += QChar(char16_t(code));
            } else {
                // Either the text ends here or continues after a + on this or the next line.
                const qsizetype save = m_pos, saveLineStart = m_lineStart;
                const int saveLine = m_line;
                skipSpace();
                if (peek() == u'+') {
                    advance();
                    skipSpace();
                    // Without this check, the loop would take a trailing + as the end of the text
                    // and drop it.
                    if (peek() != u'\'' && peek() != u'#')
                        return fail(QStringLiteral("text expected after +"));
                    continue;
                }
                m_pos = save;
                m_line = saveLine;
                m_lineStart = saveLineStart;
                break;
            }
        }
        *out = SkinValue::fromString(text);
        return true;
    }

    // Reads an optional minus and then either a hexadecimal integer after $ or a decimal number. A
    // decimal point, an exponent or one of the suffixes s, f and d makes it a float; c makes it a
    // currency. The text is scanned here first, so the conversion functions below get nothing but
    // a complete number.
    bool parseNumber(SkinValue* out) {
        const qsizetype start = m_pos;
        bool negative = false;
        if (peek() == u'-') {
            negative = true;
            advance();
        }
        if (peek() == u'$') {
            advance();
            quint64 magnitude = 0;
            int digits = 0;
            while (!atEnd() && hexValue(peek()) >= 0) {
                // If one of the top four bits is already set, multiplying by 16 would push it out
                // of the 64 bits.
                if (magnitude >> 60)
                    return fail(QStringLiteral("number out of range"));
                magnitude = magnitude * 16 + quint64(hexValue(peek()));
                advance();
                ++digits;
            }
            if (digits == 0 || isIdentChar(peek()))
                return fail(QStringLiteral("bad hexadecimal number"));
            // The negative range reaches one further than the positive: -$8000000000000000 is the
            // lowest 64-bit value, while the same digits without the minus are out of range.
            // Negating while still unsigned avoids signed overflow for that value.
            const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
            if (magnitude > limit)
                return fail(QStringLiteral("number out of range"));
            *out = SkinValue::fromInt(negative ? qint64(0 - magnitude) : qint64(magnitude));
            return true;
        }
        // Consumes ASCII digits and returns how many there were.
        const auto digitRun = [&] {
            int n = 0;
            while (!atEnd() && peek().unicode() < 0x80 && peek().isDigit()) {
                advance();
                ++n;
            }
            return n;
        };
        if (digitRun() == 0)
            return fail(QStringLiteral("number expected"));
        bool isFloat = false;
        // The point belongs to the number only if a digit follows. In "1.x" it stays unread and
        // leads to the bad number error below.
        if (peek() == u'.' && peek(1).unicode() < 0x80 && peek(1).isDigit()) {
            advance();
            digitRun();
            isFloat = true;
        }
        if ((peek() == u'e' || peek() == u'E')) {
            const QChar sign = peek(1);
            // An exponent needs at least one digit after its optional sign, so the digit is looked
            // for one or two places ahead before anything is consumed.
            const qsizetype digitAt = (sign == u'+' || sign == u'-') ? 2 : 1;
            if (peek(digitAt).unicode() < 0x80 && peek(digitAt).isDigit()) {
                for (qsizetype i = 0; i < digitAt; ++i)
                    advance();
                digitRun();
                isFloat = true;
            }
        }
        const QByteArray number = m_text.mid(start, m_pos - start).toLatin1();
        char suffix = 0;
        const char s = peek().toLower().toLatin1();
        // The letter is a suffix only when the word ends after it: 12s is a Single, while 12sx is
        // a bad number.
        if ((s == 's' || s == 'f' || s == 'd' || s == 'c') && !isIdentChar(peek(1))) {
            suffix = s;
            advance();
        }
        if (isIdentChar(peek()) || peek() == u'.')
            return fail(QStringLiteral("bad number"));

        const char* first = number.constData();
        char* end = nullptr;
        errno = 0;
        switch (suffix) {
            case 'c':
            case 0: {
                // Without a suffix, the presence of a point or exponent decides the type: 3 is an
                // integer and 3.0 an Extended.
                if (isFloat) {
                    if (suffix == 'c')
                        return fail(QStringLiteral("currency is written in whole ten-thousandths"));
                    const long double value = strtold_l(first, &end, cLocale());
                    // Too large a number converts to infinity, which the text form does not have.
                    // One too small is accepted as the nearest value, possibly zero.
                    if (std::isinf(value))
                        return fail(QStringLiteral("number out of range"));
                    *out = SkinValue::fromFloatBytes(SkinValueType::Extended, longDoubleToFloat80(value)).value();
                    return true;
                }
                qint64 value = 0;
                const auto r = std::from_chars(first, first + number.size(), value);
                // number holds just an optional minus and digits here, so a failure means that the
                // value does not fit in 64 bits.
                if (r.ec != std::errc() || r.ptr != first + number.size())
                    return fail(QStringLiteral("number out of range"));
                *out = suffix == 'c' ? SkinValue::fromCurrency(value) : SkinValue::fromInt(value);
                return true;
            }
            case 's': {
                // Converted straight to float, so the text is rounded once and not first to double
                // and then again.
                const float value = strtof_l(first, &end, cLocale());
                if (std::isinf(value))
                    return fail(QStringLiteral("number out of range"));
                *out = SkinValue::fromSingle(value);
                return true;
            }
            // Covers the suffixes f and d, which both hold a double and differ in the value type
            // alone.
            default: {
                const double value = strtod_l(first, &end, cLocale());
                if (std::isinf(value))
                    return fail(QStringLiteral("number out of range"));
                *out = suffix == 'd' ? SkinValue::fromDate(value) : SkinValue::fromDouble(value);
                return true;
            }
        }
    }

    bool parseSet(SkinValue* out) {
        advance();  // [
        QList<QByteArray> members;
        skipSpace();
        // The empty set is handled first because the loop requires a name, both at its start and
        // after each comma. A trailing comma as in [a,] is thus an error.
        if (peek() == u']') {
            advance();
            *out = SkinValue::fromSet(members);
            return true;
        }
        while (true) {
            if (!countElement())
                return false;
            QByteArray member;
            if (!parseName(&member, false, "set member"))
                return false;
            members.append(member);
            skipSpace();
            if (peek() == u',') {
                advance();
                continue;
            }
            if (!expect(u']'))
                return false;
            break;
        }
        *out = SkinValue::fromSet(members);
        return true;
    }

    // Items follow each other without commas, so (1 2) has two. Each is read one level deeper,
    // which lets parseValue stop endless nesting.
    bool parseList(SkinValue* out, int depth) {
        advance();  // (
        QList<SkinValue> items;
        while (true) {
            skipSpace();
            if (peek() == u')') {
                advance();
                break;
            }
            if (atEnd())
                return fail(QStringLiteral("')' expected"));
            SkinValue item;
            if (!parseValue(&item, depth + 1))
                return false;
            if (item.isNull())
                return fail(QStringLiteral("Null cannot be a list item"));
            items.append(std::move(item));
        }
        *out = SkinValue::fromList(items);
        return true;
    }

    // Collects the digits first and decodes them in one go, so a line break may fall anywhere,
    // even between the two digits of a byte.
    bool parseBinary(SkinValue* out) {
        advance();  // {
        QByteArray hex;
        while (true) {
            skipSpace();
            if (atEnd())
                return fail(QStringLiteral("'}' expected"));
            const QChar c = peek();
            if (c == u'}') {
                advance();
                break;
            }
            if (hexValue(c) < 0)
                return fail(QStringLiteral("hexadecimal digit expected"));
            hex += c.toLatin1();
            advance();
        }
        // Two digits make a byte, so fromHex is given whole pairs only.
        if (hex.size() % 2 != 0)
            return fail(QStringLiteral("odd number of hexadecimal digits"));
        *out = SkinValue::fromBinary(QByteArray::fromHex(hex));
        return true;
    }

    // Each item is the word item, an optional index in brackets, properties and an end. Items have
    // no child objects, so anything before end is read as a property.
    bool parseCollection(SkinValue* out, int depth) {
        advance();  // <
        QList<SkinCollectionItem> items;
        while (true) {
            skipSpace();
            if (peek() == u'>') {
                advance();
                break;
            }
            if (!countElement())
                return false;
            QByteArray word;
            if (!parseName(&word, false, "item") || !wordIs(word, "item"))
                return fail(QStringLiteral("item expected"));
            SkinCollectionItem item;
            skipSpace();
            if (peek() == u'[') {
                advance();
                SkinValue index;
                // Same rule as for a child position, except that the value itself is stored, which
                // keeps its integer type.
                if (!parseValue(&index, depth + 1) || !index.isInteger() || index.type() == SkinValueType::Int64)
                    return fail(QStringLiteral("item index must be a 32-bit integer"));
                if (!expect(u']'))
                    return false;
                item.index = index;
            }
            while (true) {
                const QByteArray next = peekWord();
                // At the end of the text peekWord returns an empty word, which is not end, so the
                // check below reports the missing keyword.
                if (wordIs(next, "end")) {
                    QByteArray end;
                    parseName(&end, false, "end");
                    break;
                }
                if (atEnd())
                    return fail(QStringLiteral("end expected"));
                SkinProperty property;
                if (!parseProperty(&property, depth + 1))
                    return false;
                item.properties.append(std::move(property));
            }
            items.append(std::move(item));
        }
        *out = SkinValue::fromCollection(items);
        return true;
    }

    // The parser owns its copy of the text, and all positions are indices into it.
    const QString m_text;
    qsizetype m_pos = 0;
    // Index of the current line's first character. fail() subtracts it from m_pos, so it must
    // change together with m_line.
    qsizetype m_lineStart = 0;
    int m_line = 1;
    int m_elements = 0;
    SkinTextError m_error;
};

}  // namespace

QString SkinTextError::toString() const {
    // The message is put in last because it can quote input. If it went in earlier, a %2 inside it
    // would be taken as a placeholder.
    return QStringLiteral("%1:%2: %3").arg(line).arg(column).arg(message);
}

std::optional<SkinComponent> parseSkinText(const QByteArray& utf8, SkinTextError* error) {
    QByteArray bytes = utf8;
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    TextParser parser(QString::fromUtf8(bytes));
    std::optional<SkinComponent> root = parser.parseRoot();
    // error is optional and is left untouched on success, so the returned optional is what tells
    // whether parsing worked.
    if (!root && error)
        *error = parser.error();
    return root;
}

QByteArray writeSkinText(const SkinComponent& root, QString* error) {
    TextWriter writer;
    writer.writeComponent(root, 0);
    // Unlike in parseSkinText, error is set on success too, to an empty string. A failure gives an
    // empty result together with a message.
    if (error)
        *error = writer.error();
    return writer.take();
}

}  // namespace oru::ui
