// A sink that keeps the body in memory, up to a bound.
#pragma once

#include "net/sink.h"

namespace oru::net {

class ByteArraySink : public Sink {
public:
    // A body over `maxBytes` fails the request.
    explicit ByteArraySink(qint64 maxBytes) : m_maxBytes(maxBytes) {}

    qint64 maxBytes() const override { return m_maxBytes; }
    bool begin(const ResponseHead& head, QString* error) override;
    bool write(QByteArrayView data, QString* error) override;
    // Hands over the body whatever the status; only a 2xx status is ok.
    bool finish(const ResponseHead& head, Result& result) override;

private:
    qint64 m_maxBytes;
    QByteArray m_body;
};

}  // namespace oru::net
