// Directory GETs as network requests.
#include "directory/blocking_http_getter.h"

#include <QUrl>

#include "net/byte_array_sink.h"
#include "net/wait_for.h"

namespace oru::directory {

// Builds a directory GET as a network request and turns the finished result into the directory's
// own answer type. get() joins the two steps with a blocking wait; a caller that must not block
// uses makeRequest and toHttpResult directly and starts the request itself.
HttpResult BlockingHttpGetter::get(const QString& url, bool modListHeaders) {
    const std::unique_ptr<net::Request> request = makeRequest(url, modListHeaders, m_timeoutMs, m_limitMs);
    return toHttpResult(net::waitFor(*request));
}

std::unique_ptr<net::Request> BlockingHttpGetter::makeRequest(const QString& url,
                                                              bool modListHeaders,
                                                              int timeoutMs,
                                                              int limitMs) {
    net::RequestOptions options;
    options.url = QUrl(url);
    options.transferTimeoutMs = timeoutMs;
    options.totalTimeoutMs = limitMs;
    if (modListHeaders) {
        options.userAgent = kModListUserAgent;
        options.headers.append(qMakePair(QByteArray("Pragma"), QByteArray("no-cache")));
    }
    return std::make_unique<net::Request>(std::move(options),
                                          std::make_unique<net::ByteArraySink>(kDirectoryBodyLimit));
}

HttpResult BlockingHttpGetter::toHttpResult(const net::Result& result) {
    HttpResult out;
    // Status and body are copied for failed answers too, so callers have to check ok before they
    // use the body.
    out.status = result.status;
    out.body = result.body;
    out.overBound = result.overBound;
    // 401 and 407 answers count as answers: their body is read like any other.
    out.ok = result.answered && (result.status < 400 || result.status == 401 || result.status == 407);
    // The request's own error text wins; a 404 without one reads "HTTP status 404".
    if (!out.ok)
        out.error = result.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(result.status) : result.error;
    return out;
}

}  // namespace oru::directory
