// What a request asks for: method, URL, body, headers, and the limits it runs under.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QUrl>

namespace oru::net {

enum class Method { Get, Post };

struct RequestOptions {
    QUrl url;
    Method method = Method::Get;
    QByteArray body;         // POST only
    QByteArray contentType;  // POST only
    QByteArray userAgent;    // empty: Qt's own
    QList<QPair<QByteArray, QByteArray>> headers;
    int maxRedirects = 10;
    int transferTimeoutMs = 30000;  // no data for this long ends the request
    int totalTimeoutMs = 0;         // the whole request may take this long (0: no bound); a trickle cannot outlast it
};

}  // namespace oru::net
