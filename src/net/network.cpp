// The one QNetworkAccessManager of a thread.
#include "net/network.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QThreadStorage>

#include "net/proxy_factory.h"
#include "net/sink.h"

namespace oru::net {

Network::Network() : m_manager(std::make_unique<QNetworkAccessManager>()) {
    m_manager->setProxyFactory(new ProxyFactory);  // the manager owns it
}

Network::~Network() = default;

// Each thread gets its own instance because a QNetworkAccessManager may be used only from the
// thread it lives on.
Network& Network::forThisThread() {
    static QThreadStorage<Network*> perThread;
    if (!perThread.hasLocalData())
        perThread.setLocalData(new Network);  // QThreadStorage owns it
    return *perThread.localData();
}

void Network::stop() {
    // The flag is set before the aborts because abort() emits finished() at once, and a handler
    // that starts another request must already find the network stopped.
    m_stopped = true;
    for (QNetworkReply* reply : m_manager->findChildren<QNetworkReply*>())
        reply->abort();
}

QNetworkReply* Network::send(const RequestOptions& options, Sink& sink) {
    QNetworkRequest request(options.url);
    if (!options.userAgent.isEmpty())
        request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(options.userAgent));
    for (const auto& [name, value] : options.headers)
        request.setRawHeader(name, value);
    // Redirects are followed, but not from https to http.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(options.maxRedirects);
    // The sink comes after the caller's headers, so its values replace the caller's for the same
    // name, as with a file sink's Range and Accept-Encoding.
    sink.prepare(request);
    if (options.method == Method::Post) {
        request.setHeader(QNetworkRequest::ContentTypeHeader, QString::fromLatin1(options.contentType));
        return m_manager->post(request, options.body);
    }
    return m_manager->get(request);
}

}  // namespace oru::net
