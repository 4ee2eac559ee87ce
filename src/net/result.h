// What a finished request hands back: its status, its body or committed file, and an error text to show or log.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::net {

struct Result {
    bool ok = false;         // a complete answer that the sink accepted (a 2xx status, or a file that is complete)
    bool answered = false;   // a whole HTTP answer arrived, whatever its status (false on transport errors,
                             // time-outs, cancel and a body over its bound)
    int status = 0;          // 0 when no HTTP answer arrived
    QByteArray body;         // ByteArraySink: the body, also that of an error status
    QString contentType;     // the answer's Content-Type header, when a whole answer arrived
    QString filePath;        // FileSink: the committed file
    QString error;           // empty when ok; never holds a URL's query
    bool overBound = false;  // the body was larger than the sink's bound, so it was refused
};

}  // namespace oru::net
