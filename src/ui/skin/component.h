// The skin's component tree: classes, names and published property values, each value keeping its stream type tag.
#pragma once

#include <QByteArray>
#include <QFlags>
#include <QList>
#include <QString>
#include <QtGlobal>
#include <optional>

namespace oru::ui {

// The value type byte of the binary form stream.
enum class SkinValueType : quint8 {
    Null = 0,
    List = 1,
    Int8 = 2,
    Int16 = 3,
    Int32 = 4,
    Extended = 5,
    String = 6,
    Ident = 7,
    False = 8,
    True = 9,
    Binary = 10,
    Set = 11,
    LString = 12,
    Nil = 13,
    Collection = 14,
    Single = 15,
    Currency = 16,
    Date = 17,
    WString = 18,
    Int64 = 19,
    UTF8String = 20,
    Double = 21,
};
constexpr quint8 kSkinValueTypeLast = 21;

struct SkinCollectionItem;

// One property value. It keeps the exact type it was read with (and, for floating types and texts, the exact
// bytes), so writing it back gives the same bytes.
class SkinValue {
public:
    SkinValue() = default;  // Null

    static SkinValue null() { return SkinValue(); }
    static SkinValue nil();
    static SkinValue fromBool(bool value);
    // The smallest of Int8, Int16, Int32, Int64 that holds the value.
    static SkinValue fromInt(qint64 value);
    // Exactly the given integer type; nullopt when type is not an integer type or the value does not fit.
    static std::optional<SkinValue> fromIntOfType(SkinValueType type, qint64 value);
    static SkinValue fromExtended(double value);
    // A floating value from its stored little-endian bytes: Extended (10 bytes), Single (4), Double or Date (8);
    // nullopt for another type or size.
    static std::optional<SkinValue> fromFloatBytes(SkinValueType type, const QByteArray& bytes);
    static SkinValue fromSingle(float value);
    static SkinValue fromDouble(double value);
    static SkinValue fromDate(double value);
    static SkinValue fromCurrency(qint64 tenThousandths);
    // ASCII texts become String (up to 255 bytes) or LString; others WString.
    static SkinValue fromString(const QString& text);
    // ANSI bytes as String (up to 255 bytes) or LString.
    static SkinValue fromAnsiBytes(const QByteArray& bytes);
    // Exactly String (nullopt above 255 bytes) or LString.
    static std::optional<SkinValue> fromShortString(const QByteArray& ansi);
    static SkinValue fromLString(const QByteArray& ansi);
    static SkinValue fromWString(const QString& text);
    // Raw UTF-16LE code units (odd trailing byte dropped).
    static SkinValue fromWStringBytes(const QByteArray& utf16le);
    static SkinValue fromUtf8String(const QString& text);
    static SkinValue fromUtf8Bytes(const QByteArray& utf8);
    static SkinValue fromIdent(const QByteArray& ident);
    static SkinValue fromSet(const QList<QByteArray>& members);
    static SkinValue fromBinary(const QByteArray& bytes);
    static SkinValue fromList(const QList<SkinValue>& items);
    static SkinValue fromCollection(const QList<SkinCollectionItem>& items);

    SkinValueType type() const { return m_type; }
    bool isNull() const { return m_type == SkinValueType::Null; }
    bool isInteger() const;
    bool isFloat() const;  // Extended, Single, Double, Date, Currency
    bool isString() const;  // String, LString, WString, UTF8String
    bool isBool() const { return m_type == SkinValueType::False || m_type == SkinValueType::True; }

    // Integer types; floating types only when they hold a whole number in range. *ok says whether it applied.
    qint64 toInt(bool* ok = nullptr) const;
    // Integer and floating types (Currency in units, Date in days).
    double toDouble(bool* ok = nullptr) const;
    // True and False.
    bool toBool(bool* ok = nullptr) const;
    // Text types decoded: String and LString from the ANSI code page, WString from UTF-16LE, UTF8String from UTF-8;
    // an Ident as its name. Empty with *ok false for other types.
    QString toString(bool* ok = nullptr) const;
    // Ident names; True, False, Nil and Null as the words the text form uses for them. Empty otherwise.
    QByteArray toIdent() const;
    QList<QByteArray> setMembers() const { return m_set; }
    QByteArray binary() const { return m_type == SkinValueType::Binary ? m_bytes : QByteArray(); }
    const QList<SkinValue>& listItems() const { return m_list; }
    const QList<SkinCollectionItem>& collectionItems() const { return m_items; }

    // The payload as stored: text bytes (ANSI, UTF-16LE or UTF-8), ident bytes, binary data, or the little-endian
    // bytes of a floating value. Empty for other types.
    QByteArray rawBytes() const { return m_bytes; }
    // The raw 64-bit value of integer types and Currency.
    qint64 rawInt() const { return m_int; }

    bool operator==(const SkinValue& other) const;
    bool operator!=(const SkinValue& other) const { return !(*this == other); }

private:
    SkinValueType m_type = SkinValueType::Null;
    qint64 m_int = 0;
    QByteArray m_bytes;
    QList<QByteArray> m_set;
    QList<SkinValue> m_list;
    QList<SkinCollectionItem> m_items;
};

struct SkinProperty {
    QByteArray name;  // dotted for nested properties, e.g. "Font.Name"
    SkinValue value;

    bool operator==(const SkinProperty& other) const = default;
};

struct SkinCollectionItem {
    std::optional<SkinValue> index;  // an integer value when the item carries one
    QList<SkinProperty> properties;

    const SkinProperty* property(const QByteArray& name) const;
    bool operator==(const SkinCollectionItem& other) const = default;
};

// Filer flags of a component's prefix byte.
enum class SkinFilerFlag : quint8 {
    Inherited = 1,
    ChildPos = 2,
    Inline = 4,
};
Q_DECLARE_FLAGS(SkinFilerFlags, SkinFilerFlag)

struct SkinComponent {
    QByteArray className;
    QString name;  // decoded from UTF-8
    QByteArray nameBytes;  // the name as stored; written back as long as it still decodes to name
    SkinFilerFlags filerFlags;  // low four bits of the prefix byte, unknown ones kept
    bool hasFilerPrefix = false;  // a prefix byte was present (also with no flags set)
    int filerPosition = 0;  // meaningful with SkinFilerFlag::ChildPos
    SkinValueType filerPositionType = SkinValueType::Int8;  // how filerPosition is stored
    QList<SkinProperty> properties;
    QList<SkinComponent> children;

    // The last property of that name (a later entry overrides an earlier one), or nullptr.
    const SkinProperty* property(const QByteArray& name) const;
    // This component and all below it, depth first in stream order.
    int componentCount() const;
    // The bytes the stream holds for the name: nameBytes while it matches name, else name in UTF-8.
    QByteArray storedName() const;
    // Equal when they write the same stream (names compared as stored).
    bool operator==(const SkinComponent& other) const;
};

}  // namespace oru::ui

Q_DECLARE_OPERATORS_FOR_FLAGS(oru::ui::SkinFilerFlags)
