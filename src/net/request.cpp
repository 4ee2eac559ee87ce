// One HTTP request as a job.
#include "net/request.h"

#include <QNetworkReply>
#include <QNetworkRequest>

#include "net/net_log.h"
#include "net/network.h"

namespace oru::net {

namespace {

// Errors that mean no complete HTTP answer arrived, whatever status line was seen.
bool isTransportError(QNetworkReply::NetworkError error) {
    // Qt numbers its errors in groups: below 100 the connection itself failed, from 101 the proxy,
    // and from 201 the server's answer reports an error, as with 404.
    const int code = static_cast<int>(error);
    if (code == 0)
        return false;
    if (code < 100)
        return true;
    // Proxy authentication is left out of this list: a 407 is an HTTP answer, so the sink judges
    // it by its status.
    return error == QNetworkReply::ProxyConnectionRefusedError || error == QNetworkReply::ProxyConnectionClosedError ||
           error == QNetworkReply::ProxyNotFoundError || error == QNetworkReply::ProxyTimeoutError ||
           error == QNetworkReply::UnknownProxyError;
}

const char* methodName(Method method) {
    return method == Method::Post ? "POST" : "GET";
}

}  // namespace

Request::Request(RequestOptions options, std::unique_ptr<Sink> sink, Network* network, QObject* parent)
    : QObject(parent), m_options(std::move(options)), m_sink(std::move(sink)), m_network(network) {
    m_idle.setSingleShot(true);
    connect(&m_idle, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no data for %1 ms").arg(m_options.transferTimeoutMs)); });
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this,
            [this] { fail(QStringLiteral("no complete answer within %1 ms").arg(m_options.totalTimeoutMs)); });
}

Request::~Request() {
    // Disconnecting first keeps the finished() that abort() emits from calling back into an object
    // being destroyed. A request deleted while running therefore emits no finished() of its own.
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply.data();
        if (m_begun)
            m_sink->abandon();
    }
}

void Request::start() {
    // A request runs once; a second start(), even after the end, does nothing.
    if (m_state != State::Idle)
        return;
    m_state = State::Running;
    qCDebug(lcNet).noquote() << methodName(m_options.method) << loggableUrl(m_options.url);
    if (!m_options.url.isValid() || m_options.url.scheme().isEmpty()) {
        // Queued, so that finished() is not emitted inside start() and the caller can still
        // connect after it. The call is dropped if the request is deleted first.
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("invalid URL")); }, Qt::QueuedConnection);
        return;
    }
    Network& network = m_network ? *m_network : Network::forThisThread();
    if (network.isStopped()) {
        QMetaObject::invokeMethod(
            this, [this] { fail(QStringLiteral("cancelled: the application is ending")); }, Qt::QueuedConnection);
        return;
    }
    m_reply = network.send(m_options, *m_sink);
    QNetworkReply* reply = m_reply.data();
    // Any sign of life restarts the idle timer; a timeout of 0 or less leaves it off.
    const auto stillAlive = [this] {
        if (m_options.transferTimeoutMs > 0)
            m_idle.start(m_options.transferTimeoutMs);
    };
    connect(reply, &QNetworkReply::metaDataChanged, this, stillAlive);
    connect(reply, &QNetworkReply::redirected, this, stillAlive);
    connect(reply, &QNetworkReply::uploadProgress, this, stillAlive);
    connect(reply, &QNetworkReply::downloadProgress, this, [this, stillAlive](qint64 done, qint64 total) {
        stillAlive();
        emit progress(done, total);
    });
    connect(reply, &QNetworkReply::readyRead, this, [this, stillAlive] {
        stillAlive();
        onReadyRead();
    });
    connect(reply, &QNetworkReply::finished, this, &Request::onReplyFinished);
    stillAlive();
    // Started once and not renewed, so it also ends a transfer that trickles just fast enough to
    // keep the idle timer from firing.
    if (m_options.totalTimeoutMs > 0)
        m_deadline.start(m_options.totalTimeoutMs);
}

void Request::cancel() {
    // Does nothing before start() or after the end. On a running reply the abort completes the
    // request, so finished() can be emitted before cancel() returns.
    if (m_state == State::Running)
        fail(QStringLiteral("cancelled"));
}

ResponseHead Request::head() const {
    ResponseHead head;
    const QVariant status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    head.status = status.isValid() ? status.toInt() : 0;
    // The raw header: after a redirect Qt's parsed one can still hold the redirect answer's length.
    bool lengthOk = false;
    const qint64 length = m_reply->rawHeader("Content-Length").trimmed().toLongLong(&lengthOk);
    // -1 stands for an absent, unreadable or negative length, which keeps it apart from a real
    // length of 0.
    head.contentLength = lengthOk && length >= 0 ? length : -1;
    head.contentRange = m_reply->rawHeader("Content-Range");
    return head;
}

bool Request::beginBody() {
    // Set before the sink's begin(), so a failure in there or at the bound still reaches
    // abandon().
    m_begun = true;
    const ResponseHead answer = head();
    m_announced = m_reply->rawHeader("Content-Encoding").isEmpty() ||
                          m_reply->rawHeader("Content-Encoding").compare("identity", Qt::CaseInsensitive) == 0
                      ? answer.contentLength
                      : -1;
    const qint64 bound = m_sink->maxBytes();
    // An announced length over the bound fails here, before the sink has opened or cut any file.
    if (bound >= 0 && answer.contentLength > bound) {
        failOverBound(
            QStringLiteral("body of %1 bytes is over the bound of %2 bytes").arg(answer.contentLength).arg(bound));
        return false;
    }
    QString error;
    if (!m_sink->begin(answer, &error)) {
        fail(error);
        return false;
    }
    return true;
}

void Request::onReadyRead() {
    if (m_state != State::Running || !m_reply)
        return;
    if (!m_begun && !beginBody())
        return;
    const qint64 bound = m_sink->maxBytes();
    // Drains all that is buffered, in chunks of at most 64 KiB, so that a large body is not copied
    // in one piece.
    while (m_state == State::Running && m_reply->bytesAvailable() > 0) {
        const QByteArray chunk = m_reply->read(64 * 1024);
        m_received += chunk.size();
        // Counted before the write, so the sink gets no byte of the chunk that crosses the bound.
        // With a bound of 100000 and full chunks, 65536 bytes are written and the second chunk,
        // making 131072, fails. This catches bodies whose length was not announced.
        if (bound >= 0 && m_received > bound) {
            failOverBound(QStringLiteral("body is over the bound of %1 bytes").arg(bound));
            return;
        }
        QString error;
        if (!m_sink->write(chunk, &error)) {
            fail(error);
            return;
        }
    }
}

void Request::onReplyFinished() {
    if (m_state != State::Running)
        return;
    m_idle.stop();
    m_deadline.stop();
    Result result;
    const ResponseHead answer = head();
    result.status = answer.status;
    // An abort from fail() arrives here with m_failure set. Errors such as 404 pass on, so the
    // sink still receives their body and decides by the status.
    if (!m_failure.isEmpty() || isTransportError(m_reply->error()) || answer.status == 0) {
        QString error = m_failure;
        if (error.isEmpty())
            error = m_reply->error() == QNetworkReply::NoError ? QStringLiteral("no HTTP answer")
                                                               : scrubbed(m_reply->errorString());
        if (m_begun)
            m_sink->abandon();
        result.error = error;
        result.overBound = m_overBound;
        complete(std::move(result));
        return;
    }
    // Bytes may still be buffered when the reply finishes; they must reach the sink before the
    // lengths are compared.
    onReadyRead();
    if (m_state != State::Running)
        return;  // the rest of the body failed the bound or the sink
    // An empty body brings no data to begin with, but the sink still needs begin() before
    // finish(), for instance to create an empty file.
    if (!m_begun && !beginBody())
        return;
    // Qt may take a close before the announced length as the body's end, and a request it sent again can deliver a
    // body twice; either is a broken transfer, so a file sink keeps its part for the next resume. The length is
    // the one its body came with (after a redirect Qt may still show the redirect's own at the end); a
    // content-encoded body is counted decoded, so it has none to compare.
    if (m_announced >= 0 && m_received != m_announced) {
        fail(QStringLiteral("body of %1 bytes where %2 were announced").arg(m_received).arg(m_announced));
        return;
    }
    // Set whatever finish() returns: a complete answer that the sink refuses has answered true and
    // ok false.
    result.answered = true;
    result.contentType = m_reply->header(QNetworkRequest::ContentTypeHeader).toString();
    result.ok = m_sink->finish(answer, result);
    complete(std::move(result));
}

void Request::fail(const QString& error) {
    if (m_state == State::Finished)
        return;
    // The first cause is kept; an error that follows from the abort does not replace it.
    if (m_failure.isEmpty())
        m_failure = error;
    // abort() emits finished() at once, so onReplyFinished() normally completes the request inside
    // this call and the state check then returns. A reply that has already finished, or was never
    // created, is completed by the lines below.
    if (m_reply && !m_reply->isFinished()) {
        m_reply->abort();  // emits finished(), which ends the request with m_failure
        if (m_state != State::Running)
            return;
    }
    if (m_begun)
        m_sink->abandon();
    Result result;
    result.status = m_reply ? head().status : 0;
    result.error = m_failure;
    result.overBound = m_overBound;
    complete(std::move(result));
}

void Request::failOverBound(const QString& error) {
    // Must precede fail(), which may complete the request before it returns. An earlier failure
    // keeps the flag unset, so overBound agrees with the error reported.
    if (m_state == State::Running && m_failure.isEmpty())
        m_overBound = true;
    fail(error);
}

void Request::complete(Result result) {
    m_idle.stop();
    m_deadline.stop();
    // Set before the signal goes out, so a cancel() or late fail() from a handler has no effect
    // and finished() is emitted once.
    m_state = State::Finished;
    m_result = std::move(result);
    if (m_result.ok) {
        qCDebug(lcNet).noquote() << methodName(m_options.method) << loggableUrl(m_options.url) << "status"
                                 << m_result.status;
    } else {
        qCWarning(lcNet).noquote() << methodName(m_options.method) << loggableUrl(m_options.url)
                                   << "failed:" << m_result.error;
    }
    if (m_reply) {
        m_reply->disconnect(this);
        // Deleted later rather than now, because this often runs inside one of the reply's own
        // signals.
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    emit finished(m_result);
}

QString Request::scrubbed(const QString& text) const {
    QList<QUrl> urls{m_options.url};
    // After a redirect the error text can quote the new URL, so both are scrubbed.
    if (m_reply && m_reply->url() != m_options.url)
        urls.append(m_reply->url());
    return withoutSecrets(text, urls);
}

}  // namespace oru::net
