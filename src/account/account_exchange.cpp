// One account request on the wire.
#include "account/account_exchange.h"

#include <QUrl>
#include <memory>

#include "account/account_log.h"
#include "net/byte_array_sink.h"
#include "net/request.h"
#include "net/wait_for.h"

namespace oru::account {

// An empty optional means nothing was sent. A request that was sent but failed still returns an
// outcome, with transportError filled, so callers must tell the two apart.
std::optional<AccountHttpOutcome> AccountExchange::post(const QString& url, const QByteArray& body) {
    if (m_busy) {
        qCWarning(lcAccount) << "an account request is still running; the next one is not sent";
        return std::nullopt;
    }
    // Set before the wait, because a timer firing during it can call post again.
    m_busy = true;
    net::RequestOptions options;
    options.url = QUrl(url);
    options.method = net::Method::Post;
    options.body = body;
    options.contentType = "application/x-www-form-urlencoded";
    options.transferTimeoutMs = m_limits.transferTimeoutMs;
    net::Request request(std::move(options), std::make_unique<net::ByteArraySink>(m_limits.maxReplyBytes));
    const net::Result result = net::waitFor(request);
    // Cleared before the result is examined, so no return below can leave the exchange blocked for
    // good.
    m_busy = false;

    AccountHttpOutcome outcome;
    // Only the path is logged, which keeps the host and any query out of the log.
    const QString path = QUrl(url).path();
    if (!result.answered) {
        // Refused, timed out, cut off or over the bound: no reply to read.
        outcome.transportError = result.error.isEmpty() ? QStringLiteral("no answer") : result.error;
        outcome.status = 0;
        qCWarning(lcAccount).noquote() << path << "brought no answer:" << outcome.transportError;
        return outcome;
    }
    outcome.status = result.status;
    outcome.contentType = result.contentType;
    outcome.body = result.body;
    // A status outside 200 to 299 is only logged. The body is still returned, and judging it is
    // left to the caller.
    if (outcome.status < 200 || outcome.status > 299)
        qCWarning(lcAccount).noquote() << path << "answered HTTP" << outcome.status;
    else if (outcome.body.isEmpty())
        qCWarning(lcAccount).noquote() << path << "answered with an empty body";
    return outcome;
}

}  // namespace oru::account
