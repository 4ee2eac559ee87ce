// A scripted HTTP peer on 127.0.0.1.
#include "http_peer.h"

#include <QTcpSocket>
#include <memory>

namespace oru::net::testing {

namespace {

// The request once its head and announced body are in, nullopt while more is needed.
std::optional<PeerRequest> parse(const QByteArray& data) {
    // Called again with everything received so far whenever data arrives, so it keeps no state
    // between calls.
    const qsizetype end = data.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    PeerRequest request;
    const QList<QByteArray> lines = data.left(end).split('\n');
    // Splitting at \n leaves a \r on the line, which trimmed() removes. value() gives an empty
    // array for a missing field instead of reading out of range.
    const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
    request.method = first.value(0);
    request.target = first.value(1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        // Splits at the first colon, so a value such as a host with a port stays whole.
        const qsizetype colon = lines[i].indexOf(':');
        if (colon > 0)
            request.headers.insert(lines[i].left(colon).trimmed().toLower(), lines[i].mid(colon + 1).trimmed());
    }
    // Without the header the length is 0 and the request is complete at the blank line, as for a
    // GET.
    const qsizetype length = request.headers.value("content-length", "0").toLongLong();
    if (data.size() < end + 4 + length)
        return std::nullopt;
    request.body = data.mid(end + 4, length);
    return request;
}

}  // namespace

HttpPeer::HttpPeer(Handler handler) : m_handler(std::move(handler)) {
    // Port 0 lets the system pick a free one, which url() then reads back.
    m_server.listen(QHostAddress::LocalHost, 0);
    connect(&m_server, &QTcpServer::newConnection, this, &HttpPeer::onConnection);
}

QString HttpPeer::url(const QString& path) const {
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_server.serverPort()).arg(path);
}

// Lines in `headers` must bring their own \r\n, since the next header follows directly.
QByteArray HttpPeer::answer(int status, const QByteArray& body, const QByteArray& headers, bool chunked) {
    QByteArray out = "HTTP/1.1 " + QByteArray::number(status) + " Status\r\n" + headers;
    if (chunked) {
        out += "Transfer-Encoding: chunked\r\nConnection: close\r\n\r\n";
        // 5001 bytes become five pieces of size 3e8 and one of size 1, then the closing zero
        // chunk.
        for (qsizetype at = 0; at < body.size(); at += 1000) {
            const QByteArray piece = body.mid(at, 1000);
            out += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
        }
        return out + "0\r\n\r\n";
    }
    return out + "Content-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
}

void HttpPeer::onConnection() {
    // One signal can stand for several waiting connections.
    while (QTcpSocket* socket = m_server.nextPendingConnection()) {
        socket->setParent(this);
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::readyRead, this, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const std::optional<PeerRequest> request = parse(*buffer);
            if (!request)
                return;
            buffer->clear();
            // Recorded before the handler runs, so requests left without an answer are counted
            // too.
            m_requests.append(*request);
            if (const std::optional<QByteArray> bytes = m_handler(*request)) {
                socket->write(*bytes);
                if (!m_keepAlive)
                    socket->disconnectFromHost();
            }
        });
    }
}

}  // namespace oru::net::testing
