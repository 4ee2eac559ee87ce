// GET through a fresh QNetworkAccessManager, waiting in a local event loop that keeps the window painting.
#include "directory/blocking_http_getter.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <QUrl>
#include <memory>

namespace oru::directory {

namespace {

// Errors that mean no complete HTTP answer arrived, whatever status line was seen.
bool isTransportError(QNetworkReply::NetworkError error) {
    const int code = static_cast<int>(error);
    if (code == 0)
        return false;
    if (code < 100)
        return true;
    return error == QNetworkReply::ProxyConnectionRefusedError ||
           error == QNetworkReply::ProxyConnectionClosedError || error == QNetworkReply::ProxyNotFoundError ||
           error == QNetworkReply::ProxyTimeoutError || error == QNetworkReply::UnknownProxyError;
}

}  // namespace

HttpResult BlockingHttpGetter::get(const QString& url, bool modListHeaders) {
    return getOnThisThread(url, modListHeaders, m_timeoutMs);
}

HttpResult BlockingHttpGetter::getOnThisThread(const QString& url, bool modListHeaders, int timeoutMs,
                                               const std::atomic<bool>* cancel) {
    HttpResult result;
    const QUrl qurl(url);
    if (!qurl.isValid() || qurl.scheme().isEmpty()) {
        result.error = QStringLiteral("invalid URL");
        return result;
    }
    QNetworkAccessManager manager;
    QNetworkRequest request(qurl);
    if (modListHeaders) {
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kModListUserAgent));
        request.setRawHeader("Pragma", "no-cache");
    }
    request.setTransferTimeout(timeoutMs);
    std::unique_ptr<QNetworkReply> reply(manager.get(request));
    if (!reply->isFinished()) {
        QEventLoop loop;
        QObject::connect(reply.get(), &QNetworkReply::finished, &loop, &QEventLoop::quit);
        QTimer poll;
        if (cancel) {
            QObject::connect(&poll, &QTimer::timeout, reply.get(), [&reply, cancel] {
                if (cancel->load())
                    reply->abort();
            });
            poll.start(50);
        }
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    }
    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    result.status = status.isValid() ? status.toInt() : 0;
    if (reply->isOpen())
        result.body = reply->readAll();
    if (isTransportError(reply->error()) || result.status == 0) {
        result.error = reply->errorString();
        return result;
    }
    result.ok = result.status < 400 || result.status == 401 || result.status == 407;
    if (!result.ok)
        result.error = QStringLiteral("HTTP status %1").arg(result.status);
    return result;
}

}  // namespace oru::directory
