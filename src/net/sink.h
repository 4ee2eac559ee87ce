// Where a request's body goes: the interface of ByteArraySink and FileSink.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include "net/result.h"

class QNetworkRequest;

namespace oru::net {

// The final answer's status line and the headers a sink decides on.
struct ResponseHead {
    int status = 0;
    qint64 contentLength = -1;  // -1 when the answer does not say
    QByteArray contentRange;
};

class Sink {
public:
    virtual ~Sink() = default;

    // Adds what the sink needs to the request (FileSink: the Range header of a resume).
    virtual void prepare(QNetworkRequest& request) {}
    // The body-size bound the request enforces; -1 for none.
    virtual qint64 maxBytes() const { return -1; }
    // Once per request, before any body: false (with *error) ends the request.
    virtual bool begin(const ResponseHead& head, QString* error) = 0;
    virtual bool write(QByteArrayView data, QString* error) = 0;
    // The whole answer arrived: fill result.body or result.filePath; false (with result.error) when refused.
    virtual bool finish(const ResponseHead& head, Result& result) = 0;
    // The request failed or was cancelled after begin().
    virtual void abandon() {}
};

}  // namespace oru::net
