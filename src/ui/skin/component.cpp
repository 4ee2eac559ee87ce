// The skin's component tree: classes, names and published property values, each value keeping its stream type tag.
#include "ui/skin/component.h"

#include <QtEndian>
#include <cmath>
#include <cstring>
#include <limits>

#include "common/ansi.h"
#include "ui/skin/float80.h"

namespace oru::ui {

namespace {

// Builds, converts and compares typed property values and looks up properties in the component
// tree. A factory sets the type tag and fills just the storage that type uses: m_int for integers
// and currency, m_bytes for other floats, texts, identifiers and binary data, and a list member
// for sets, lists and collections. The conversions switch on the tag to decode that storage, so
// the two have to agree. Factories returning an optional refuse a wrong type, size or range
// instead of adjusting the value.
bool isAscii(const QString& text) {
    for (QChar c : text) {
        if (c.unicode() >= 0x80)
            return false;
    }
    return true;
}

// Gives the same bytes whatever the byte order of the machine; 1.0f becomes 00 00 80 3F.
template <typename T>
QByteArray littleEndianBytes(T value) {
    QByteArray out(int(sizeof(T)), '\0');
    qToLittleEndian(value, out.data());
    return out;
}

}  // namespace

SkinValue SkinValue::nil() {
    SkinValue v;
    v.m_type = SkinValueType::Nil;
    return v;
}

SkinValue SkinValue::fromBool(bool value) {
    SkinValue v;
    // The tag alone carries the truth value; m_int stays 0 for both.
    v.m_type = value ? SkinValueType::True : SkinValueType::False;
    return v;
}

SkinValue SkinValue::fromInt(qint64 value) {
    SkinValueType type = SkinValueType::Int64;
    // Tested from the narrowest range up, so the first match is the smallest type: 127 gives Int8,
    // 128 gives Int16, 40000 gives Int32 and 3000000000 gives Int64.
    if (value >= -128 && value <= 127)
        type = SkinValueType::Int8;
    else if (value >= -32768 && value <= 32767)
        type = SkinValueType::Int16;
    else if (value >= std::numeric_limits<qint32>::min() && value <= std::numeric_limits<qint32>::max())
        type = SkinValueType::Int32;
    SkinValue v;
    v.m_type = type;
    v.m_int = value;
    return v;
}

// Keeps a width larger than needed: 5 can stay Int32 here, where fromInt would make it Int8. 200
// as Int8 is refused, not truncated.
std::optional<SkinValue> SkinValue::fromIntOfType(SkinValueType type, qint64 value) {
    qint64 lo = 0, hi = 0;
    switch (type) {
        case SkinValueType::Int8:
            lo = -128, hi = 127;
            break;
        case SkinValueType::Int16:
            lo = -32768, hi = 32767;
            break;
        case SkinValueType::Int32:
            lo = std::numeric_limits<qint32>::min(), hi = std::numeric_limits<qint32>::max();
            break;
        case SkinValueType::Int64:
            lo = std::numeric_limits<qint64>::min(), hi = std::numeric_limits<qint64>::max();
            break;
        default:
            return std::nullopt;
    }
    if (value < lo || value > hi)
        return std::nullopt;
    SkinValue v;
    v.m_type = type;
    v.m_int = value;
    return v;
}

SkinValue SkinValue::fromExtended(double value) {
    SkinValue v;
    v.m_type = SkinValueType::Extended;
    v.m_bytes = doubleToFloat80(value);
    return v;
}

// Currency is refused although isFloat() includes it, because its value lives in m_int and not in
// bytes.
std::optional<SkinValue> SkinValue::fromFloatBytes(SkinValueType type, const QByteArray& bytes) {
    qsizetype size = 0;
    switch (type) {
        case SkinValueType::Extended:
            size = 10;
            break;
        case SkinValueType::Single:
            size = 4;
            break;
        case SkinValueType::Double:
        case SkinValueType::Date:
            size = 8;
            break;
        default:
            return std::nullopt;
    }
    if (bytes.size() != size)
        return std::nullopt;
    SkinValue v;
    v.m_type = type;
    v.m_bytes = bytes;
    return v;
}

SkinValue SkinValue::fromSingle(float value) {
    SkinValue v;
    v.m_type = SkinValueType::Single;
    v.m_bytes = littleEndianBytes(value);
    return v;
}

SkinValue SkinValue::fromDouble(double value) {
    SkinValue v;
    v.m_type = SkinValueType::Double;
    v.m_bytes = littleEndianBytes(value);
    return v;
}

SkinValue SkinValue::fromDate(double value) {
    SkinValue v;
    v.m_type = SkinValueType::Date;
    // The same eight bytes as a Double; only the tag tells them apart.
    v.m_bytes = littleEndianBytes(value);
    return v;
}

SkinValue SkinValue::fromCurrency(qint64 tenThousandths) {
    SkinValue v;
    v.m_type = SkinValueType::Currency;
    v.m_int = tenThousandths;
    return v;
}

SkinValue SkinValue::fromString(const QString& text) {
    // ASCII characters have the same bytes in Latin-1, so nothing is lost. A single character from
    // 0x80 up, even one Latin-1 could hold, sends the whole text to WString.
    if (isAscii(text))
        return fromAnsiBytes(text.toLatin1());
    return fromWString(text);
}

SkinValue SkinValue::fromAnsiBytes(const QByteArray& bytes) {
    // The size test guarantees that fromShortString returns a value, which makes the dereference
    // valid.
    if (bytes.size() <= 255)
        return *fromShortString(bytes);
    return fromLString(bytes);
}

std::optional<SkinValue> SkinValue::fromShortString(const QByteArray& ansi) {
    if (ansi.size() > 255)
        return std::nullopt;
    SkinValue v;
    v.m_type = SkinValueType::String;
    v.m_bytes = ansi;
    return v;
}

// Has no minimum length, so a short text can keep the LString tag.
SkinValue SkinValue::fromLString(const QByteArray& ansi) {
    SkinValue v;
    v.m_type = SkinValueType::LString;
    v.m_bytes = ansi;
    return v;
}

SkinValue SkinValue::fromWString(const QString& text) {
    // Two bytes for each UTF-16 code unit; a character stored as a surrogate pair takes four.
    QByteArray bytes(text.size() * 2, '\0');
    qToLittleEndian<quint16>(text.utf16(), text.size(), bytes.data());
    return fromWStringBytes(bytes);
}

SkinValue SkinValue::fromWStringBytes(const QByteArray& utf16le) {
    SkinValue v;
    v.m_type = SkinValueType::WString;
    // Clearing the lowest bit rounds the size down to an even number, so 5 bytes keep 4.
    // toString() halves the size and needs whole units.
    v.m_bytes = utf16le.left(utf16le.size() & ~qsizetype(1));
    return v;
}

SkinValue SkinValue::fromUtf8String(const QString& text) {
    return fromUtf8Bytes(text.toUtf8());
}

SkinValue SkinValue::fromUtf8Bytes(const QByteArray& utf8) {
    SkinValue v;
    v.m_type = SkinValueType::UTF8String;
    v.m_bytes = utf8;
    return v;
}

SkinValue SkinValue::fromIdent(const QByteArray& ident) {
    SkinValue v;
    v.m_type = SkinValueType::Ident;
    v.m_bytes = ident;
    return v;
}

SkinValue SkinValue::fromSet(const QList<QByteArray>& members) {
    SkinValue v;
    v.m_type = SkinValueType::Set;
    // Order and duplicates are kept, and equality compares the lists in order, so the same members
    // in another order are a different value.
    v.m_set = members;
    return v;
}

SkinValue SkinValue::fromBinary(const QByteArray& bytes) {
    SkinValue v;
    v.m_type = SkinValueType::Binary;
    v.m_bytes = bytes;
    return v;
}

SkinValue SkinValue::fromList(const QList<SkinValue>& items) {
    SkinValue v;
    v.m_type = SkinValueType::List;
    v.m_list = items;
    return v;
}

SkinValue SkinValue::fromCollection(const QList<SkinCollectionItem>& items) {
    SkinValue v;
    v.m_type = SkinValueType::Collection;
    v.m_items = items;
    return v;
}

bool SkinValue::isInteger() const {
    switch (m_type) {
        case SkinValueType::Int8:
        case SkinValueType::Int16:
        case SkinValueType::Int32:
        case SkinValueType::Int64:
            return true;
        default:
            return false;
    }
}

bool SkinValue::isFloat() const {
    switch (m_type) {
        case SkinValueType::Extended:
        case SkinValueType::Single:
        case SkinValueType::Double:
        case SkinValueType::Date:
        case SkinValueType::Currency:
            return true;
        default:
            return false;
    }
}

bool SkinValue::isString() const {
    switch (m_type) {
        case SkinValueType::String:
        case SkinValueType::LString:
        case SkinValueType::WString:
        case SkinValueType::UTF8String:
            return true;
        default:
            return false;
    }
}

qint64 SkinValue::toInt(bool* ok) const {
    if (isInteger()) {
        if (ok)
            *ok = true;
        return m_int;
    }
    // A Currency of 30000 reads as 3.0 and gives 3, while 12.5 fails. NaN, infinities and values
    // out of range are turned away before the cast, whose result would be undefined for them.
    if (isFloat()) {
        const double d = toDouble();
        // 2^63 is exactly representable; anything at or beyond it does not fit.
        if (std::isfinite(d) && d == std::trunc(d) && d >= -9223372036854775808.0 && d < 9223372036854775808.0) {
            if (ok)
                *ok = true;
            return static_cast<qint64>(d);
        }
    }
    if (ok)
        *ok = false;
    return 0;
}

double SkinValue::toDouble(bool* ok) const {
    bool applies = true;
    double result = 0.0;
    switch (m_type) {
        case SkinValueType::Int8:
        case SkinValueType::Int16:
        case SkinValueType::Int32:
        case SkinValueType::Int64:
            // An Int64 beyond 2^53 may be rounded here; rawInt() has the exact number.
            result = static_cast<double>(m_int);
            break;
        case SkinValueType::Currency:
            result = static_cast<double>(m_int) / 10000.0;
            break;
        case SkinValueType::Extended:
            result = float80ToDouble(m_bytes);
            break;
        case SkinValueType::Single:
            // A wrong length yields 0.0 instead of a read past the end of the array.
            result = m_bytes.size() == 4 ? qFromLittleEndian<float>(m_bytes.constData()) : 0.0;
            break;
        case SkinValueType::Double:
        case SkinValueType::Date:
            result = m_bytes.size() == 8 ? qFromLittleEndian<double>(m_bytes.constData()) : 0.0;
            break;
        default:
            applies = false;
    }
    if (ok)
        *ok = applies;
    return result;
}

bool SkinValue::toBool(bool* ok) const {
    // Types other than True and False also return false, so only *ok tells them from a stored
    // False.
    if (ok)
        *ok = isBool();
    return m_type == SkinValueType::True;
}

QString SkinValue::toString(bool* ok) const {
    bool applies = true;
    QString result;
    switch (m_type) {
        case SkinValueType::String:
        case SkinValueType::LString:
            result = common::fromAnsi(m_bytes);
            break;
        case SkinValueType::WString: {
            // The conversion writes straight into the string's buffer, which must have its full
            // length first.
            result.resize(m_bytes.size() / 2);
            qFromLittleEndian<quint16>(m_bytes.constData(), result.size(), result.data());
            break;
        }
        case SkinValueType::UTF8String:
        case SkinValueType::Ident:
            result = QString::fromUtf8(m_bytes);
            break;
        default:
            applies = false;
    }
    if (ok)
        *ok = applies;
    return result;
}

// An Ident spelled "True" gives the same result as the True tag; use type() to tell them apart.
QByteArray SkinValue::toIdent() const {
    switch (m_type) {
        case SkinValueType::Ident:
            return m_bytes;
        case SkinValueType::True:
            return "True";
        case SkinValueType::False:
            return "False";
        case SkinValueType::Nil:
            return "nil";
        case SkinValueType::Null:
            return "Null";
        default:
            return {};
    }
}

bool SkinValue::operator==(const SkinValue& other) const {
    // Members a type does not use keep their defaults and so do not disturb the result. Equality
    // is by representation: Int8 5 differs from Int16 5, and 0.0 from -0.0 because their bytes
    // differ, while a NaN equals another with the same bytes.
    return m_type == other.m_type && m_int == other.m_int && m_bytes == other.m_bytes && m_set == other.m_set &&
           m_list == other.m_list && m_items == other.m_items;
}

const SkinProperty* SkinCollectionItem::property(const QByteArray& name) const {
    // Searched from the back, so the last of several entries with one name wins. Names are
    // compared byte by byte, including case. The pointer refers into properties and can dangle
    // once that list changes.
    for (auto it = properties.crbegin(); it != properties.crend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

const SkinProperty* SkinComponent::property(const QByteArray& name) const {
    // A nested property matches only by its full dotted name: "Name" does not find "Font.Name".
    // The result points into this component's list, so it should not be held across changes to it.
    for (auto it = properties.crbegin(); it != properties.crend(); ++it) {
        if (it->name == name)
            return &*it;
    }
    return nullptr;
}

QByteArray SkinComponent::storedName() const {
    // After a change of name the old bytes no longer decode to it and are passed over. While they
    // do match they are returned untouched, so bytes that are not valid UTF-8 survive, where
    // encoding the decoded text again would alter them.
    if (!nameBytes.isEmpty() && QString::fromUtf8(nameBytes) == name)
        return nameBytes;
    return name.toUtf8();
}

bool SkinComponent::operator==(const SkinComponent& other) const {
    // Different invalid bytes can decode to the same name, so the stored form is compared too.
    // Using storedName() instead of nameBytes lets a component with empty nameBytes equal one that
    // was read with the same name. Children are compared recursively and in order.
    return className == other.className && name == other.name && storedName() == other.storedName() &&
           filerFlags == other.filerFlags && hasFilerPrefix == other.hasFilerPrefix &&
           filerPosition == other.filerPosition && filerPositionType == other.filerPositionType &&
           properties == other.properties && children == other.children;
}

int SkinComponent::componentCount() const {
    // Starts at 1 for this component, so a leaf returns 1. A root with two children, one of which
    // has a child of its own, gives 1 + 1 + 2 = 4.
    int count = 1;
    for (const SkinComponent& child : children)
        count += child.componentCount();
    return count;
}

}  // namespace oru::ui
