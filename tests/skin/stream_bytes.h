// A small builder of form stream bytes for tests, written independently of the stream writer.
#pragma once

#include <QByteArray>
#include <QtEndian>

namespace oru::ui::test {

class StreamBytes {
public:
    StreamBytes& raw(const QByteArray& bytes) {
        m_bytes += bytes;
        return *this;
    }
    StreamBytes& byte(int b) {
        m_bytes += char(b);
        return *this;
    }
    // A short text: length byte and bytes.
    StreamBytes& text(const QByteArray& s) {
        m_bytes += char(s.size());
        m_bytes += s;
        return *this;
    }
    template <typename T>
    StreamBytes& le(T value) {
        char buffer[sizeof(T)];
        qToLittleEndian(value, buffer);
        m_bytes.append(buffer, sizeof(T));
        return *this;
    }
    // Component header without prefix.
    StreamBytes& object(const QByteArray& className, const QByteArray& name) { return text(className).text(name); }
    StreamBytes& end() { return byte(0); }
    // Property entries of common value types.
    StreamBytes& int8(const QByteArray& name, qint8 v) { return text(name).byte(2).le(v); }
    StreamBytes& int16(const QByteArray& name, qint16 v) { return text(name).byte(3).le(v); }
    StreamBytes& int32(const QByteArray& name, qint32 v) { return text(name).byte(4).le(v); }
    StreamBytes& string(const QByteArray& name, const QByteArray& v) { return text(name).byte(6).text(v); }
    StreamBytes& ident(const QByteArray& name, const QByteArray& v) { return text(name).byte(7).text(v); }
    StreamBytes& boolean(const QByteArray& name, bool v) { return text(name).byte(v ? 9 : 8); }

    const QByteArray& bytes() const { return m_bytes; }
    operator QByteArray() const { return m_bytes; }

private:
    QByteArray m_bytes;
};

}  // namespace oru::ui::test
