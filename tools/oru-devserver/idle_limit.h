// Every devserver connection lives a bounded time: a peer that stalls is cut off.
#pragma once

#include <QTcpSocket>
#include <QTimer>

namespace oru::devserver {

// Frees the socket when it disconnects and aborts it `ms` after it was accepted.
inline void LimitConnectionLifetime(QTcpSocket* socket, int ms) {
    QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
    auto* idle = new QTimer(socket);  // owned by the socket
    idle->setSingleShot(true);
    QObject::connect(idle, &QTimer::timeout, socket, [socket] { socket->abort(); });
    idle->start(ms);
}

}  // namespace oru::devserver
