// Bounds-checked integer reads from a byte view, for parsers of files that come from outside.
#pragma once

#include <QByteArrayView>
#include <QtEndian>
#include <cstring>
#include <optional>

namespace oru::platform {

class ByteReader {
public:
    explicit ByteReader(QByteArrayView bytes, bool bigEndian = false) : m_bytes(bytes), m_bigEndian(bigEndian) {}

    qint64 size() const { return m_bytes.size(); }
    QByteArrayView view() const { return m_bytes; }
    bool bigEndian() const { return m_bigEndian; }
    // Whether [offset, offset + length) lies inside the bytes; safe for any offset and length.
    bool contains(qint64 offset, qint64 length) const {
        return offset >= 0 && length >= 0 && offset <= size() && length <= size() - offset;
    }

    std::optional<quint16> u16(qint64 offset) const { return read<quint16>(offset); }
    std::optional<quint32> u32(qint64 offset) const { return read<quint32>(offset); }
    std::optional<quint64> u64(qint64 offset) const { return read<quint64>(offset); }

private:
    template <typename T>
    std::optional<T> read(qint64 offset) const {
        if (!contains(offset, sizeof(T)))
            return std::nullopt;
        T value;
        std::memcpy(&value, m_bytes.data() + offset, sizeof(T));
        return m_bigEndian ? qFromBigEndian(value) : qFromLittleEndian(value);
    }

    QByteArrayView m_bytes;
    bool m_bigEndian = false;
};

}  // namespace oru::platform
