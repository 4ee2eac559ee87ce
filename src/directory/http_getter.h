// How directory requests reach the network: one GET at a time, waiting on the calling thread.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::directory {

struct HttpResult {
    bool ok = false;  // false on a transport error or a status of 400 or more other than 401 and 407
    int status = 0;   // 0 when no HTTP answer arrived
    QByteArray body;
    QString error;           // why it failed; never holds the URL's query
    bool overBound = false;  // the body was larger than a directory document may be
};

class IHttpGetter {
public:
    virtual ~IHttpGetter() = default;
    // `modListHeaders`: the user agent and "Pragma: no-cache" of mod list and gateway requests; otherwise the
    // client's default headers.
    virtual HttpResult get(const QString& url, bool modListHeaders) = 0;
};

}  // namespace oru::directory
