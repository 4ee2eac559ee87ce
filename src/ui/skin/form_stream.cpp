// Reading and writing the binary component stream ("TPF0") that a skin carries.
#include "ui/skin/form_stream.h"

#include <QtEndian>
#include <limits>

namespace oru::ui {

namespace {

// Turns a byte stream into a tree of components and back. The reader walks the bytes once by
// recursive descent, with one position, one element count and one report shared by all levels; a
// false return travels up through the callers, yet children accepted before the damage are still
// attached on the way. The writer mirrors that layout into one buffer and hands it over only if no
// error was recorded. In both directions the signature comes first, and lists end with a zero byte
// instead of carrying a count.
constexpr char kSignature[] = "TPF0";

// A reader over the stream bytes; every read checks the bounds first and a failure stops all further reading.
class StreamReader {
public:
    // The bytes and the filter are held by reference and the report by pointer, so all three must
    // outlive the reader, and the report must not be null.
    StreamReader(const QByteArray& bytes, const SkinClassFilter& filter, SkinReadReport* report)
        : m_data(bytes), m_filter(filter), m_report(report) {}

    bool failed() const { return m_failed; }

    // Keeps the first error and the position at that moment, so callers higher up cannot overwrite
    // the cause. It returns false so that a caller can report and leave in one statement.
    bool fail(const QString& why) {
        if (!m_failed) {
            m_failed = true;
            m_report->error = why;
            m_report->errorOffset = m_pos;
        }
        return false;
    }

    bool readSignature() {
        if (m_data.size() < 4 || !m_data.startsWith(kSignature))
            return fail(QStringLiteral("missing stream signature"));
        m_pos = 4;
        return true;
    }

    bool atEnd() const { return m_pos >= m_data.size(); }

    // Reads one component. *keep says whether the caller should keep *out (its class was accepted and its class
    // and name were read); the return value says whether reading may go on.
    // Inside a skipped component nothing is kept or reported, only read past.
    bool readComponent(SkinComponent* out, bool isRoot, bool insideSkipped, int depth, bool* keep) {
        *keep = false;
        // The root is depth 0, so depth 100 is still read and 101 fails. Property values start at
        // the depth of their component, which makes components and values draw on the same limit.
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("components nested too deeply"));
        if (!countElement())
            return false;
        quint8 next = 0;
        if (!peekByte(&next))
            return fail(QStringLiteral("truncated component"));
        // A component starts either with this prefix byte or directly with the length byte of its
        // class name. The high four bits mark the prefix and the low four carry the flags: 0xF2
        // gives flags 2, while 0x05 is a five-byte class name.
        if ((next & 0xF0) == 0xF0) {
            ++m_pos;
            out->hasFilerPrefix = true;
            out->filerFlags = SkinFilerFlags::fromInt(next & 0x0F);
            if (out->filerFlags.testFlag(SkinFilerFlag::ChildPos)) {
                SkinValue position;
                if (!readValue(&position, depth))
                    return false;
                // readValue takes any value type, so the type is checked afterwards. With these
                // three types the value fits the int it is cast to below.
                if (position.type() != SkinValueType::Int8 && position.type() != SkinValueType::Int16 &&
                    position.type() != SkinValueType::Int32)
                    return fail(QStringLiteral("child position is not an integer"));
                out->filerPosition = int(position.rawInt());
                // The width is kept with the number so that the writer can put the position back
                // in the same encoding.
                out->filerPositionType = position.type();
            }
        }
        // The header is read even inside a skipped component, since the stream gives no total size
        // to jump over.
        if (!readShortString(&out->className) || !readShortString(&out->nameBytes))
            return fail(QStringLiteral("truncated component header"));
        // Decoding replaces invalid UTF-8, so the raw bytes are kept beside the text.
        out->name = QString::fromUtf8(out->nameBytes);

        // The root passes without asking the filter, and even with an empty class name; a child
        // needs a non-empty one. Inside a skipped component the filter is not called at all.
        const bool accepted =
            !insideSkipped && (isRoot || (!out->className.isEmpty() && (!m_filter || m_filter(out->className))));
        *keep = accepted;
        if (accepted)
            ++m_report->componentsRead;
        else if (!insideSkipped)
            m_report->skippedClasses.append(out->className);

        // A property starts with the length byte of its name, so a zero there can only be the end
        // of the list.
        while (true) {
            if (!peekByte(&next))
                return fail(QStringLiteral("truncated property list"));
            if (next == 0) {
                ++m_pos;
                break;
            }
            SkinProperty property;
            // A property that fails halfway is dropped, while those appended before it stay.
            if (!readProperty(&property, depth))
                return false;
            // Properties of a refused component are still parsed, because that is how the reader
            // finds where its children begin.
            if (accepted)
                out->properties.append(std::move(property));
        }
        while (true) {
            if (!peekByte(&next))
                return fail(QStringLiteral("truncated child list"));
            if (next == 0) {
                ++m_pos;
                break;
            }
            SkinComponent child;
            bool keepChild = false;
            // Passing !accepted makes the skipped state carry down to all descendants, so just the
            // outermost refused class lands in the report.
            const bool ok = readComponent(&child, false, !accepted, depth + 1, &keepChild);
            // The child is attached before the result is checked. If it was damaged after its
            // header, its parent still gets the part that was read.
            if (keepChild)
                out->children.append(std::move(child));
            if (!ok)
                return false;
        }
        return true;
    }

private:
    bool countElement() {
        // The count covers the whole stream and is never reset. Besides components, properties and
        // values it takes in set members and collection items, so a property with a plain value
        // costs two.
        if (++m_elements > kSkinMaxElements)
            return fail(QStringLiteral("too many elements"));
        return true;
    }

    // Looks without advancing, so that loops can test for the closing zero and leave any other
    // byte to the method that reads the element.
    bool peekByte(quint8* out) const {
        if (m_pos >= m_data.size())
            return false;
        *out = quint8(m_data[m_pos]);
        return true;
    }

    bool readBytes(qsizetype count, QByteArray* out) {
        // Comparing with the bytes left, not adding count to m_pos, avoids overflow. The negative
        // test matters because 32-bit lengths from the stream are signed. No error is recorded
        // here; the caller does that with its own text.
        if (count < 0 || count > m_data.size() - m_pos)
            return false;
        *out = m_data.mid(m_pos, count);
        m_pos += count;
        return true;
    }

    template <typename T>
    bool readLittleEndian(T* out) {
        // The bounds test comes before the pointer is formed, and on failure m_pos has not moved.
        if (qsizetype(sizeof(T)) > m_data.size() - m_pos)
            return false;
        *out = qFromLittleEndian<T>(m_data.constData() + m_pos);
        m_pos += sizeof(T);
        return true;
    }

    bool readShortString(QByteArray* out) {
        quint8 length = 0;
        if (!peekByte(&length))
            return false;
        // The length byte is consumed before the body is checked, so after a failure m_pos stands
        // just behind it. readValue rewinds in that case; the name readers do not.
        ++m_pos;
        return readBytes(length, out);
    }

    bool readProperty(SkinProperty* out, int depth) {
        if (!countElement())
            return false;
        // Both callers have already seen a non-zero byte here, so the name has at least one byte.
        if (!readShortString(&out->name))
            return fail(QStringLiteral("truncated property name"));
        return readValue(&out->value, depth);
    }

    bool readValue(SkinValue* out, int depth) {
        // Lists and collections call back with depth + 1, so this test bounds the recursion for
        // nested values.
        if (depth > kSkinMaxNesting)
            return fail(QStringLiteral("values nested too deeply"));
        if (!countElement())
            return false;
        const qsizetype start = m_pos;
        quint8 typeByte = 0;
        if (!peekByte(&typeByte))
            return fail(QStringLiteral("truncated value"));
        // Checked before m_pos moves, so the reported offset is that of the unknown type byte
        // itself.
        if (typeByte > kSkinValueTypeLast)
            return fail(QStringLiteral("unknown value type %1").arg(typeByte));
        ++m_pos;
        // Moves back to the type byte before reporting, so errorOffset names the start of the
        // broken value and not some point inside it.
        const auto truncated = [&] {
            m_pos = start;
            return fail(QStringLiteral("truncated value of type %1").arg(typeByte));
        };
        switch (SkinValueType(typeByte)) {
            case SkinValueType::Null:
                *out = SkinValue::null();
                return true;
            case SkinValueType::Nil:
                *out = SkinValue::nil();
                return true;
            case SkinValueType::False:
                *out = SkinValue::fromBool(false);
                return true;
            case SkinValueType::True:
                *out = SkinValue::fromBool(true);
                return true;
            // In this and the next three cases the number is read at the width of the type passed
            // on. The result is dereferenced without a check, so the two must stay matched.
            case SkinValueType::Int8: {
                qint8 v;
                if (!readLittleEndian(&v))
                    return truncated();
                *out = *SkinValue::fromIntOfType(SkinValueType::Int8, v);
                return true;
            }
            case SkinValueType::Int16: {
                qint16 v;
                if (!readLittleEndian(&v))
                    return truncated();
                *out = *SkinValue::fromIntOfType(SkinValueType::Int16, v);
                return true;
            }
            case SkinValueType::Int32: {
                qint32 v;
                if (!readLittleEndian(&v))
                    return truncated();
                *out = *SkinValue::fromIntOfType(SkinValueType::Int32, v);
                return true;
            }
            case SkinValueType::Int64: {
                qint64 v;
                if (!readLittleEndian(&v))
                    return truncated();
                *out = *SkinValue::fromIntOfType(SkinValueType::Int64, v);
                return true;
            }
            // Same eight bytes as Int64, but kept under its own type as the raw integer, with no
            // scaling applied here.
            case SkinValueType::Currency: {
                qint64 v;
                if (!readLittleEndian(&v))
                    return truncated();
                *out = SkinValue::fromCurrency(v);
                return true;
            }
            // Kept as ten raw bytes and not converted to a host type, so no precision is lost
            // between reading and writing.
            case SkinValueType::Extended: {
                QByteArray bytes;
                if (!readBytes(10, &bytes))
                    return truncated();
                *out = *SkinValue::fromFloatBytes(SkinValueType::Extended, bytes);
                return true;
            }
            case SkinValueType::Single:
            case SkinValueType::Double:
            case SkinValueType::Date: {
                QByteArray bytes;
                // Single takes four bytes, Double and Date eight. The raw bytes are stored in
                // stream order.
                if (!readBytes(typeByte == quint8(SkinValueType::Single) ? 4 : 8, &bytes))
                    return truncated();
                *out = *SkinValue::fromFloatBytes(SkinValueType(typeByte), bytes);
                return true;
            }
            // Both share the one-byte length, so the payload is at most 255 bytes and only the
            // resulting type differs.
            case SkinValueType::String:
            case SkinValueType::Ident: {
                QByteArray bytes;
                if (!readShortString(&bytes))
                    return truncated();
                *out = typeByte == quint8(SkinValueType::Ident) ? SkinValue::fromIdent(bytes)
                                                                : *SkinValue::fromShortString(bytes);
                return true;
            }
            case SkinValueType::LString:
            case SkinValueType::UTF8String:
            case SkinValueType::Binary: {
                qint32 length;
                QByteArray bytes;
                // The length is a signed 32-bit byte count. A negative one, or one beyond the
                // remaining data, is refused by readBytes before anything is copied.
                if (!readLittleEndian(&length) || !readBytes(length, &bytes))
                    return truncated();
                if (typeByte == quint8(SkinValueType::LString))
                    *out = SkinValue::fromLString(bytes);
                else if (typeByte == quint8(SkinValueType::UTF8String))
                    *out = SkinValue::fromUtf8Bytes(bytes);
                else
                    *out = SkinValue::fromBinary(bytes);
                return true;
            }
            case SkinValueType::WString: {
                qint32 length;
                QByteArray bytes;
                // The length counts 16-bit units, not bytes: 3 means 6 bytes. Dividing the
                // remaining size by two, instead of doubling the length first, keeps the test free
                // of overflow; with 5 bytes left, 5 / 2 = 2 and a length of 3 is refused.
                if (!readLittleEndian(&length) || length < 0 || length > (m_data.size() - m_pos) / 2 ||
                    !readBytes(qsizetype(length) * 2, &bytes))
                    return truncated();
                *out = SkinValue::fromWStringBytes(bytes);
                return true;
            }
            case SkinValueType::Set: {
                QList<QByteArray> members;
                while (true) {
                    QByteArray member;
                    if (!readShortString(&member))
                        return truncated();
                    // An empty string, which is a single zero byte, ends the set and is not a
                    // member.
                    if (member.isEmpty())
                        break;
                    // Members are plain strings that do not pass through readValue, so they have
                    // to be counted here.
                    if (!countElement())
                        return false;
                    members.append(member);
                }
                *out = SkinValue::fromSet(members);
                return true;
            }
            case SkinValueType::List: {
                QList<SkinValue> items;
                while (true) {
                    quint8 next = 0;
                    if (!peekByte(&next))
                        return fail(QStringLiteral("truncated list"));
                    // The zero is tested before readValue is called, so an item whose type byte is
                    // zero cannot occur in a list.
                    if (next == 0) {
                        ++m_pos;
                        break;
                    }
                    SkinValue item;
                    if (!readValue(&item, depth + 1))
                        return false;
                    items.append(std::move(item));
                }
                *out = SkinValue::fromList(items);
                return true;
            }
            case SkinValueType::Collection: {
                QList<SkinCollectionItem> items;
                while (true) {
                    quint8 next = 0;
                    if (!peekByte(&next))
                        return fail(QStringLiteral("truncated collection"));
                    if (next == 0) {
                        ++m_pos;
                        break;
                    }
                    if (!countElement())
                        return false;
                    SkinCollectionItem item;
                    // The index is optional. An integer type byte announces it; otherwise the item
                    // starts straight at its list marker.
                    if (next == quint8(SkinValueType::Int8) || next == quint8(SkinValueType::Int16) ||
                        next == quint8(SkinValueType::Int32)) {
                        SkinValue index;
                        if (!readValue(&index, depth + 1))
                            return false;
                        item.index = index;
                    }
                    // Peeked again because reading an index has moved the position.
                    if (!peekByte(&next))
                        return fail(QStringLiteral("truncated collection item"));
                    // The List type byte serves as a bare marker here. What follows it is named
                    // properties up to a zero, not list values, so readValue must not be used for
                    // it.
                    if (next != quint8(SkinValueType::List))
                        return fail(QStringLiteral("collection item without its list marker"));
                    ++m_pos;
                    while (true) {
                        if (!peekByte(&next))
                            return fail(QStringLiteral("truncated collection item"));
                        if (next == 0) {
                            ++m_pos;
                            break;
                        }
                        SkinProperty property;
                        // The deeper level counts here too, so collections nested inside item
                        // properties run into the same limit.
                        if (!readProperty(&property, depth + 1))
                            return false;
                        item.properties.append(std::move(property));
                    }
                    items.append(std::move(item));
                }
                *out = SkinValue::fromCollection(items);
                return true;
            }
        }
        // Reached by a type byte within the range that has no case above.
        return fail(QStringLiteral("unknown value type %1").arg(typeByte));
    }

    const QByteArray& m_data;
    const SkinClassFilter& m_filter;
    SkinReadReport* m_report;
    qsizetype m_pos = 0;
    int m_elements = 0;
    bool m_failed = false;
};

// Collects the bytes of a stream; the first unwritable element stops writing and records why.
class StreamWriter {
public:
    explicit StreamWriter(qsizetype reserve) { m_out.reserve(reserve); }

    // After any error the collected bytes are discarded, so a partial stream never reaches the
    // caller. On success the buffer is moved out, so this is to be called once.
    QByteArray take() { return m_error.isEmpty() ? std::move(m_out) : QByteArray(); }
    const QString& error() const { return m_error; }

    // The explicit 4 leaves out the terminating zero of the literal, which would otherwise read as
    // an empty class name.
    void writeSignature() { m_out.append(kSignature, 4); }

    // A component of class "A" named "B" with no properties or children becomes 01 41 01 42 00 00:
    // two short strings, then the ends of the two empty lists.
    void writeComponent(const SkinComponent& component) {
        // Any flag forces a prefix, while hasFilerPrefix alone keeps one with no flags set,
        // written as 0xF0, so that it survives a round trip.
        const bool prefixed = component.hasFilerPrefix || component.filerFlags;
        // Without a prefix, a class name's length byte of 0xF0 or more would itself read as one.
        if (!prefixed && component.className.size() >= 0xF0)
            return setError(QStringLiteral("class name of 240 bytes or more without a filer prefix"));
        if (prefixed) {
            m_out.append(char(0xF0 | (component.filerFlags.toInt() & 0x0F)));
            if (component.filerFlags.testFlag(SkinFilerFlag::ChildPos)) {
                const auto position = SkinValue::fromIntOfType(component.filerPositionType, component.filerPosition);
                // Int64 is refused although it would hold the number, because the reader accepts
                // only the three narrower types.
                if (!position || component.filerPositionType == SkinValueType::Int64)
                    return setError(QStringLiteral("child position does not fit its type"));
                writeValue(*position);
            }
        }
        // A child without prefix and with an empty class name would start with a zero byte, which
        // the reader takes for the end of the child list.
        if (component.className.isEmpty())
            return setError(QStringLiteral("empty class name"));
        writeShortString(component.className, "class name");
        writeShortString(component.storedName(), "component name");
        for (const SkinProperty& property : component.properties)
            writeProperty(property);
        // Closes the property list and must be written even when that list is empty, since the
        // children follow directly.
        m_out.append('\0');
        for (const SkinComponent& child : component.children)
            writeComponent(child);
        m_out.append('\0');
    }

private:
    // Keeps the first reason. The callers further up carry on after it, and take() then returns
    // nothing.
    void setError(const QString& why) {
        if (m_error.isEmpty())
            m_error = why;
    }

    void writeShortString(const QByteArray& bytes, const char* what) {
        // The length has to fit one byte; 256 would be stored as 0 and end the surrounding list.
        if (bytes.size() > 255)
            return setError(QStringLiteral("%1 longer than 255 bytes").arg(QLatin1String(what)));
        m_out.append(char(bytes.size()));
        m_out.append(bytes);
    }

    template <typename T>
    void writeLittleEndian(T value) {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        m_out.append(buffer, sizeof(T));
    }

    void writeProperty(const SkinProperty& property) {
        // An empty name would be a lone zero byte and close the property list early.
        if (property.name.isEmpty())
            return setError(QStringLiteral("empty property name"));
        writeShortString(property.name, "property name");
        writeValue(property.value);
    }

    void writeLength(qsizetype length) {
        // The stream stores lengths as signed 32-bit numbers, so a larger size cannot be
        // expressed.
        if (length > std::numeric_limits<qint32>::max())
            return setError(QStringLiteral("value too long"));
        writeLittleEndian(qint32(length));
    }

    void writeValue(const SkinValue& value) {
        const SkinValueType type = value.type();
        m_out.append(char(type));
        switch (type) {
            case SkinValueType::Null:
            case SkinValueType::Nil:
            case SkinValueType::False:
            case SkinValueType::True:
                return;
            case SkinValueType::Int8:
                return writeLittleEndian(qint8(value.rawInt()));
            case SkinValueType::Int16:
                return writeLittleEndian(qint16(value.rawInt()));
            case SkinValueType::Int32:
                return writeLittleEndian(qint32(value.rawInt()));
            case SkinValueType::Int64:
            case SkinValueType::Currency:
                return writeLittleEndian(qint64(value.rawInt()));
            case SkinValueType::Extended:
            case SkinValueType::Single:
            case SkinValueType::Double:
            case SkinValueType::Date:
                // No length is written, because the reader derives the size from the type byte.
                m_out.append(value.rawBytes());
                return;
            case SkinValueType::String:
                return writeShortString(value.rawBytes(), "text");
            case SkinValueType::Ident:
                return writeShortString(value.rawBytes(), "identifier");
            case SkinValueType::LString:
            case SkinValueType::UTF8String:
            case SkinValueType::Binary:
                writeLength(value.rawBytes().size());
                m_out.append(value.rawBytes());
                return;
            case SkinValueType::WString:
                // The length goes out in 16-bit units, so 6 bytes are announced as 3, as the
                // reader expects.
                writeLength(value.rawBytes().size() / 2);
                m_out.append(value.rawBytes());
                return;
            case SkinValueType::Set:
                for (const QByteArray& member : value.setMembers()) {
                    // An empty member is the same byte as the end of the set, so the members after
                    // it would be read as something else.
                    if (member.isEmpty())
                        return setError(QStringLiteral("empty set member"));
                    writeShortString(member, "set member");
                }
                m_out.append('\0');
                return;
            case SkinValueType::List:
                for (const SkinValue& item : value.listItems()) {
                    // A Null item's type byte is the zero that ends a list, so it would cut the
                    // list short.
                    if (item.isNull())
                        return setError(QStringLiteral("Null item in a list"));
                    writeValue(item);
                }
                m_out.append('\0');
                return;
            case SkinValueType::Collection:
                for (const SkinCollectionItem& item : value.collectionItems()) {
                    if (item.index) {
                        const SkinValueType indexType = item.index->type();
                        // The reader recognises an index only by these three types and would take
                        // another type byte for a missing list marker.
                        if (indexType != SkinValueType::Int8 && indexType != SkinValueType::Int16 &&
                            indexType != SkinValueType::Int32)
                            return setError(QStringLiteral("collection index is not an Int8, Int16 or Int32"));
                        writeValue(*item.index);
                    }
                    m_out.append(char(SkinValueType::List));
                    for (const SkinProperty& property : item.properties)
                        writeProperty(property);
                    m_out.append('\0');
                }
                m_out.append('\0');
                return;
        }
    }

    QByteArray m_out;
    QString m_error;
};

}  // namespace

SkinComponent readFormStream(const QByteArray& bytes, const SkinClassFilter& isRegisteredClass,
                             SkinReadReport* report) {
    SkinReadReport localReport;
    // The reader writes to its report unconditionally, so a local one stands in when the caller
    // passes none. The reset that follows clears results from an earlier read.
    SkinReadReport* r = report ? report : &localReport;
    *r = SkinReadReport();
    SkinComponent root;
    StreamReader reader(bytes, isRegisteredClass, r);
    // On a missing signature the root returned is empty, complete stays false and errorOffset is
    // 0.
    if (!reader.readSignature())
        return root;
    bool keep = false;
    // A failed read with keep set still returns the partial root, and the report tells the two
    // outcomes apart. If not even the header could be read, an empty component is returned instead
    // of one with half-filled fields.
    if (!reader.readComponent(&root, true, false, 0, &keep) && !keep)
        return SkinComponent();
    // Only the root component is considered; bytes following it do not affect the result.
    r->complete = !reader.failed();
    return root;
}

QByteArray writeFormStream(const SkinComponent& root, QString* error) {
    // The 4096 is a starting capacity that saves early reallocations, not a limit on the size.
    StreamWriter writer(4096);
    writer.writeSignature();
    writer.writeComponent(root);
    // Also set on success, to an empty string, so a message left from an earlier call does not
    // remain.
    if (error)
        *error = writer.error();
    return writer.take();
}

}  // namespace oru::ui
