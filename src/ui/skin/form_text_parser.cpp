// Parsing the readable text form of a skin: objects, properties and values with the types the stream keeps.
#include "ui/skin/form_text_parser.h"

#include <locale.h>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdlib>

#include "ui/skin/float80.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text_syntax.h"

namespace oru::ui {

namespace {

// Numbers in the text form never depend on the user's locale.
locale_t cLocale() {
    // Built on the first call and then shared by later ones; it is not freed, so the handle stays
    // valid for the life of the process.
    static const locale_t locale = newlocale(LC_ALL_MASK, "C", locale_t(nullptr));
    return locale;
}

// Takes ASCII digits and letters in either case and gives -1 for the rest, including the null
// character that peek() returns past the end. Callers treat a negative result as the end of the
// digits.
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

// A recursive descent parser over one text. The parse methods share the cursor and return false
// once fail() has recorded a place and reason. What they had built by then may be half filled, so
// the result must be dropped on false; parseRoot() does this by returning nullopt.
class TextParser {
public:
    explicit TextParser(const QString& text) : m_text(text) {}

    std::optional<SkinComponent> parseRoot() {
        skipSpace();
        SkinComponent root;
        if (!parseComponent(&root, 0))
            return std::nullopt;
        // Trailing space and comments are allowed, but a second object or stray word after the
        // root's end is an error.
        skipSpace();
        if (m_pos < m_text.size())
            return failNone(QStringLiteral("text after the root object's end"));
        return root;
    }

    const SkinTextError& error() const { return m_error; }

private:
    bool fail(const QString& message) {
        // The first error wins. Callers often add a broader message as the recursion unwinds, such
        // as "child position must be a 32-bit integer" after a bad number, and the earlier, more
        // exact place and text must survive that.
        if (m_error.message.isEmpty()) {
            m_error.line = m_line;
            // Columns count UTF-16 units from the line start, so a character outside the basic
            // plane takes two.
            m_error.column = int(m_pos - m_lineStart) + 1;
            m_error.message = message;
        }
        return false;
    }
    std::optional<SkinComponent> failNone(const QString& message) {
        fail(message);
        return std::nullopt;
    }

    // One budget for the whole text, shared by objects, properties, values, set members and
    // collection items. A property with a plain value costs two: one in parseProperty() and one in
    // parseValue().
    bool countElement() {
        if (++m_elements > kSkinMaxElements)
            return fail(QStringLiteral("too many elements"));
        return true;
    }

    // Past the end this gives a null character, which matches no punctuation, letter or digit
    // tested here, so most lookahead needs no separate end check.
    QChar peek(qsizetype ahead = 0) const { return m_pos + ahead < m_text.size() ? m_text[m_pos + ahead] : QChar(); }
    bool atEnd() const { return m_pos >= m_text.size(); }

    // Must not be called at the end of the text, since it reads the current character. Moving the
    // cursor forward goes through here so that the line number and line start stay in step; a lone
    // carriage return does not start a new line.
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
            if (c == u' ' || c == u'\t' || c == u'\r' || c == u'\n' || c == QChar(0xFEFF)) {
                advance();
            } else if (c == u'/' && peek(1) == u'/') {
                // Stops before the line break, which the outer loop then consumes as space and
                // counts.
                while (!atEnd() && peek() != u'\n')
                    advance();
            } else {
                break;
            }
        }
    }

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
        if (!isSkinTextIdentStart(peek()))
            return fail(QStringLiteral("%1 expected").arg(QLatin1String(what)));
        while (!atEnd()) {
            if (isSkinTextIdentChar(peek())) {
                advance();
            } else if (dotted && peek() == u'.' && isSkinTextIdentStart(peek(1))) {
                // A point is taken only when a new part follows it: "Font.Name" is one name, while
                // in "Font.1" the name ends before the point.
                advance();
            } else {
                break;
            }
        }
        *out = m_text.mid(start, m_pos - start).toUtf8();
        // The limit applies to the UTF-8 bytes, not the characters: 128 two-byte letters make 256
        // bytes and are refused.
        if (out->size() > 255)
            return fail(QStringLiteral("%1 longer than 255 bytes").arg(QLatin1String(what)));
        return true;
    }

    // Looks at the next word without consuming it.
    QByteArray peekWord() {
        // This space stays consumed; only the word itself is put back. After an empty result,
        // atEnd() therefore tells whether the text has really run out or some other character is
        // next.
        skipSpace();
        const qsizetype save = m_pos, saveLine = m_line, saveLineStart = m_lineStart;
        QByteArray word;
        if (isSkinTextIdentStart(peek())) {
            // Stops at a point, so "end.Left" is seen as "end". This is why parseProperty()
            // refuses names whose first part is a block keyword.
            while (!atEnd() && isSkinTextIdentChar(peek()))
                advance();
            word = m_text.mid(save, m_pos - save).toUtf8();
        }
        m_pos = save;
        m_line = int(saveLine);
        m_lineStart = saveLineStart;
        return word;
    }

    static bool wordIs(const QByteArray& word, const char* keyword) { return qstricmp(word.constData(), keyword) == 0; }

    // Reads a header of the form "object Name: Class [position]", then properties, then child
    // objects, up to the matching end. The name and the position are optional.
    bool parseComponent(SkinComponent* out, int depth) {
        // The depth bounds the recursion and thereby the stack. Values inside an object start from
        // that object's depth, so nested objects and nested lists or collections draw on the same
        // limit.
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("objects nested too deeply"));
        if (!countElement())
            return false;
        QByteArray keyword;
        if (!parseName(&keyword, false, "object, inherited or inline"))
            return false;
        if (wordIs(keyword, "inherited"))
            out->filerFlags |= SkinFilerFlag::Inherited;
        else if (wordIs(keyword, "inline"))
            out->filerFlags |= SkinFilerFlag::Inline;
        else if (!wordIs(keyword, "object"))
            return fail(QStringLiteral("object, inherited or inline expected"));
        // Whether this word is the object's name or its class is known only after looking for a
        // colon: "object A: B" has name A and class B, while "object B" has just a class.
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
            // The position ends up in an int, so a value that needs Int64 is refused. Its integer
            // type is kept beside it in filerPositionType.
            if (!parseValue(&position, depth) || !position.isInteger() || position.type() == SkinValueType::Int64)
                return fail(QStringLiteral("child position must be a 32-bit integer"));
            if (!expect(u']'))
                return false;
            out->filerFlags |= SkinFilerFlag::ChildPos;
            out->filerPosition = int(position.rawInt());
            out->filerPositionType = position.type();
        }
        // A class name of 240 bytes or more gets an empty prefix: its length byte alone would read as one.
        out->hasFilerPrefix = bool(out->filerFlags) || out->className.size() >= 0xF0;

        while (true) {
            const QByteArray word = peekWord();
            // peekWord() has skipped the space before this test. An empty word with text left over
            // is some other character, which goes on to parseProperty() and fails there as a
            // missing property name.
            if (word.isEmpty() && atEnd())
                return fail(QStringLiteral("end expected"));
            if (wordIs(word, "end")) {
                QByteArray end;
                // Consumes the word just peeked at, which is known to be a valid name, so the
                // result needs no check.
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
            // Once a child has been read, a further property is an error. The writer keeps the
            // same order.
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
        // Within an object the keywords are caught before this point, but inside a collection item
        // a name such as "object" reaches here and must be refused.
        if (isReservedSkinPropertyName(out->name))
            return fail(QStringLiteral("'%1' cannot name a property").arg(QString::fromUtf8(out->name)));
        if (!expect(u'='))
            return false;
        return parseValue(&out->value, depth);
    }

    // Picks the value's kind from its first character. Each sub-parser starts with the cursor on
    // that character, not past it.
    bool parseValue(SkinValue* out, int depth) {
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("values nested too deeply"));
        if (!countElement())
            return false;
        skipSpace();
        const QChar c = peek();
        if (c == u'\'' || c == u'#')
            return parseString(out);
        // isDigit() also accepts digits of other scripts; parseNumber() takes ASCII digits alone
        // and reports the others as an error.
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
        if (isSkinTextIdentStart(c)) {
            QByteArray ident;
            if (!parseName(&ident, true, "identifier"))
                return false;
            // The whole identifier is compared, points included, so "True.X" stays an identifier
            // while "true" becomes a Boolean.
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

    // Joins quoted runs and #codes that touch, or that are linked by +, into one text: 'ab'#13'cd'
    // + 'ef' gives seven characters. Without a +, a text after a space is a separate value, which
    // is how list items stay apart.
    bool parseString(SkinValue* out) {
        QString text;
        while (true) {
            const QChar c = peek();
            if (c == u'\'') {
                advance();
                while (true) {
                    if (atEnd() || peek() == u'\n' || peek() == u'\r')
                        return fail(QStringLiteral("unterminated text"));
                    if (peek() == u'\'') {
                        // Two quotes inside a run stand for one, so 'it''s' gives it's. A single
                        // quote closes the run.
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
                const bool hex = peek() == u'$';
                if (hex)
                    advance();
                while (!atEnd()) {
                    const int d = hex ? hexValue(peek()) : (peek().unicode() < 0x80 ? hexValue(peek()) : -1);
                    if (d < 0 || (!hex && d > 9))
                        break;
                    code = code * (hex ? 16 : 10) + quint32(d);
                    // Checked after each digit, so code is at most 65535 before the next
                    // multiplication and cannot overflow. A character beyond this range is written
                    // as two codes, one for each surrogate half.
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

    // Reads the sign, the digits and an optional one-letter suffix, then chooses the value type
    // from the suffix and from whether a point or exponent was seen. Hexadecimal numbers are
    // integers and take no suffix: in "$5c" the c is a digit.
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
                // If one of the top four bits is set, multiplying by 16 would push it out, so the
                // check must come before the next digit is added.
                if (magnitude >> 60)
                    return fail(QStringLiteral("number out of range"));
                magnitude = magnitude * 16 + quint64(hexValue(peek()));
                advance();
                ++digits;
            }
            if (digits == 0 || isSkinTextIdentChar(peek()))
                return fail(QStringLiteral("bad hexadecimal number"));
            // The negative side reaches one further: -$8000000000000000 is the smallest qint64,
            // while the same digits without the sign are out of range. Negating in unsigned
            // arithmetic avoids signed overflow at that edge.
            const quint64 limit = negative ? quint64(1) << 63 : (quint64(1) << 63) - 1;
            if (magnitude > limit)
                return fail(QStringLiteral("number out of range"));
            *out = SkinValue::fromInt(negative ? qint64(0 - magnitude) : qint64(magnitude));
            return true;
        }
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
        // A point counts only with a digit after it. In "1." it is left unread, and the check
        // after the suffix rejects the number.
        if (peek() == u'.' && peek(1).unicode() < 0x80 && peek(1).isDigit()) {
            advance();
            digitRun();
            isFloat = true;
        }
        if ((peek() == u'e' || peek() == u'E')) {
            const QChar sign = peek(1);
            const qsizetype digitAt = (sign == u'+' || sign == u'-') ? 2 : 1;
            // The exponent is consumed only once a digit is seen behind the e and its optional
            // sign. "1e" thus leaves the e in place and fails as a bad number.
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
        // The letter is a suffix only if the word ends there. In "5sec" the s is not taken, and
        // the next check then rejects the number.
        if ((s == 's' || s == 'f' || s == 'd' || s == 'c') && !isSkinTextIdentChar(peek(1))) {
            suffix = s;
            advance();
        }
        if (isSkinTextIdentChar(peek()) || peek() == u'.')
            return fail(QStringLiteral("bad number"));

        const char* first = number.constData();
        char* end = nullptr;
        errno = 0;
        switch (suffix) {
            case 'c':
            case 0: {
                // Without a suffix, a point or exponent means Extended and plain digits mean an
                // integer: "5" and "5.0" give different types.
                if (isFloat) {
                    if (suffix == 'c')
                        return fail(QStringLiteral("currency is written in whole ten-thousandths"));
                    const long double value = strtold_l(first, &end, cLocale());
                    if (std::isinf(value))
                        return fail(QStringLiteral("number out of range"));
                    *out = SkinValue::fromFloatBytes(SkinValueType::Extended, longDoubleToFloat80(value)).value();
                    return true;
                }
                qint64 value = 0;
                const auto r = std::from_chars(first, first + number.size(), value);
                // from_chars reports values outside qint64 as an error instead of clamping them,
                // and the pointer check makes sure that the whole number was used.
                if (r.ec != std::errc() || r.ptr != first + number.size())
                    return fail(QStringLiteral("number out of range"));
                *out = suffix == 'c' ? SkinValue::fromCurrency(value) : SkinValue::fromInt(value);
                return true;
            }
            case 's': {
                // Plain digits are fine before s, f or d, so "5s" is a Single just like "5.0s".
                // Values too large for the type come back as infinity and are refused.
                const float value = strtof_l(first, &end, cLocale());
                if (std::isinf(value))
                    return fail(QStringLiteral("number out of range"));
                *out = SkinValue::fromSingle(value);
                return true;
            }
            default: {
                const double value = strtod_l(first, &end, cLocale());
                if (std::isinf(value))
                    return fail(QStringLiteral("number out of range"));
                *out = suffix == 'd' ? SkinValue::fromDate(value) : SkinValue::fromDouble(value);
                return true;
            }
        }
    }

    // Members are separated by commas, and the empty set [] is handled before the loop. A comma
    // must be followed by another member, so "[a, ]" fails in parseName().
    bool parseSet(SkinValue* out) {
        advance();  // [
        QList<QByteArray> members;
        skipSpace();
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

    // Items follow one another without commas, separated by space where needed: (1 2 'a') holds
    // three.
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
            // An item written as Null fails the whole list, while nil is accepted.
            if (item.isNull())
                return fail(QStringLiteral("Null cannot be a list item"));
            items.append(std::move(item));
        }
        *out = SkinValue::fromList(items);
        return true;
    }

    // Space, line breaks and comments may stand between digits, even between the two digits of one
    // byte.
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
        // fromHex() would accept an odd count and make a byte out of a single digit, so the count
        // has to be checked first. An empty {} gives empty data.
        if (hex.size() % 2 != 0)
            return fail(QStringLiteral("odd number of hexadecimal digits"));
        *out = SkinValue::fromBinary(QByteArray::fromHex(hex));
        return true;
    }

    // Reads "item ... end" blocks up to the closing >. An item may carry an index in brackets, and
    // its properties follow the same rules as those of an object; child objects are not accepted
    // here.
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
                if (!parseValue(&index, depth + 1) || !index.isInteger() || index.type() == SkinValueType::Int64)
                    return fail(QStringLiteral("item index must be a 32-bit integer"));
                if (!expect(u']'))
                    return false;
                // Stays unset when no brackets were given, which keeps "item" and "item [0]"
                // distinct. The value is stored whole, together with its integer type.
                item.index = index;
            }
            while (true) {
                const QByteArray next = peekWord();
                if (wordIs(next, "end")) {
                    QByteArray end;
                    parseName(&end, false, "end");
                    break;
                }
                // Tested after peekWord() has skipped the space, so that trailing blanks do not
                // hide the end of the text.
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

    const QString m_text;
    qsizetype m_pos = 0;
    // Index of the first character of the current line, from which fail() works out the column.
    qsizetype m_lineStart = 0;
    int m_line = 1;
    int m_elements = 0;
    SkinTextError m_error;
};

}  // namespace

QString SkinTextError::toString() const {
    // The message goes in last, because a % sequence inside it would otherwise be taken as a place
    // marker by a later arg().
    return QStringLiteral("%1:%2: %3").arg(line).arg(column).arg(message);
}

std::optional<SkinComponent> parseSkinText(const QByteArray& utf8, SkinTextError* error) {
    QByteArray bytes = utf8;
    // Removed before decoding, so that columns on the first line count from the real text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    TextParser parser(QString::fromUtf8(bytes));
    std::optional<SkinComponent> root = parser.parseRoot();
    // The error is written on failure only. A caller that reuses one SkinTextError must look at
    // the result, not at the error, to tell whether parsing succeeded.
    if (!root && error)
        *error = parser.error();
    return root;
}

}  // namespace oru::ui
