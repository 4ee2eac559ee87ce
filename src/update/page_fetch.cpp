// The requests of the download back-ends.
#include "update/page_fetch.h"

#include <memory>

#include "common/ansi.h"
#include "net/byte_array_sink.h"
#include "net/net_log.h"
#include "net/request.h"
#include "net/wait_for.h"
#include "update/update_log.h"

namespace oru::update {

bool IsWebAddress(const QUrl& url) {
    const QString scheme = url.scheme().toLower();
    return url.isValid() && (scheme == QLatin1String("http") || scheme == QLatin1String("https")) &&
           !url.host().isEmpty();
}

net::RequestOptions BrowserGet(const QUrl& url) {
    net::RequestOptions options;
    options.url = url;
    options.userAgent = kBrowserIdentity;
    return options;
}

// *text is written only on success and *error only on failure, so the other keeps what the caller
// put there. A refused address and a failed request leave through the same logging exit at the
// end.
bool FetchPage(const QString& address, QString* text, QString* error) {
    const QUrl url(address);
    QString why;
    if (!IsWebAddress(url)) {
        why = QStringLiteral("not an http(s) address: ") + net::loggableUrl(url);
    } else {
        // The bounded sink keeps the body in memory, since a page is needed whole before it can be
        // decoded.
        net::Request request(BrowserGet(url), std::make_unique<net::ByteArraySink>(kMaxPageBytes));
        const net::Result result = net::waitFor(request);
        if (result.answered && result.status == 200) {
            *text = common::fromAnsi(result.body);
            return true;
        }
        // When the request reports no error of its own, the status becomes the reason, for example
        // "HTTP status 404".
        why = result.error.isEmpty() ? QStringLiteral("HTTP status %1").arg(result.status) : result.error;
    }
    qCWarning(lcUpdate).noquote() << "page fetch failed:" << why;
    if (error)
        *error = why;
    return false;
}

}  // namespace oru::update
