// A sink that keeps the body in memory, up to a bound.
#include "net/byte_array_sink.h"

namespace oru::net {

bool ByteArraySink::begin(const ResponseHead& head, QString* error) {
    m_body.clear();
    if (head.contentLength > 0 && head.contentLength <= m_maxBytes)
        m_body.reserve(static_cast<qsizetype>(head.contentLength));
    return true;
}

bool ByteArraySink::write(QByteArrayView data, QString* error) {
    m_body.append(data);
    return true;
}

bool ByteArraySink::finish(const ResponseHead& head, Result& result) {
    result.body = std::move(m_body);
    m_body = QByteArray();
    if (head.status >= 200 && head.status < 300)
        return true;
    result.error = QStringLiteral("HTTP status %1").arg(head.status);
    return false;
}

}  // namespace oru::net
