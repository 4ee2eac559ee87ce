// A scripted HTTP peer on 127.0.0.1 for the network layer's tests: it records each request and answers with the
// bytes its handler returns, or stays silent.
#pragma once

#include <QByteArray>
#include <QList>
#include <QMap>
#include <QTcpServer>
#include <functional>
#include <optional>

namespace oru::net::testing {

struct PeerRequest {
    QByteArray method;
    QByteArray target;
    QMap<QByteArray, QByteArray> headers;  // names in lower case
    QByteArray body;
};

class HttpPeer : public QObject {
public:
    // nullopt: keep the connection open without a byte of answer.
    using Handler = std::function<std::optional<QByteArray>(const PeerRequest&)>;

    explicit HttpPeer(Handler handler);

    QString url(const QString& path) const;
    // Keeps each connection open after an answer (the answers must then not say "Connection: close").
    void setKeepAlive(bool keepAlive) { m_keepAlive = keepAlive; }
    const QList<PeerRequest>& requests() const { return m_requests; }

    // A whole answer with Content-Length (or chunked, without it) and the given extra header lines.
    static QByteArray answer(int status, const QByteArray& body, const QByteArray& headers = {}, bool chunked = false);

private:
    void onConnection();

    Handler m_handler;
    QTcpServer m_server;
    QList<PeerRequest> m_requests;
    bool m_keepAlive = false;
};

}  // namespace oru::net::testing
