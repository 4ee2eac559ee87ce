// Proxies from the environment (http_proxy, https_proxy, no_proxy), but never for loopback addresses.
#pragma once

#include <QNetworkProxyFactory>

namespace oru::net {

class ProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override;

    static bool isLoopbackHost(const QString& host);
};

}  // namespace oru::net
