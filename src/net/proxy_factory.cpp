// Proxies from the environment, but never for loopback addresses.
#include "net/proxy_factory.h"

#include <QHostAddress>

namespace oru::net {

QList<QNetworkProxy> ProxyFactory::queryProxy(const QNetworkProxyQuery& query) {
    if (isLoopbackHost(query.peerHostName()))
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    return systemProxyForQuery(query);
}

bool ProxyFactory::isLoopbackHost(const QString& host) {
    const QString name = host.toLower();
    // Names below localhost, such as "app.localhost", count too.
    if (name == QLatin1String("localhost") || name.endsWith(QLatin1String(".localhost")))
        return true;
    // An IPv6 host may come in brackets: "[::1]" is cut to "::1". Only literal addresses parse;
    // other names give a null address and are not looked up.
    const QHostAddress address(name.startsWith(u'[') ? name.mid(1, name.size() - 2) : name);
    return !address.isNull() && address.isLoopback();
}

}  // namespace oru::net
