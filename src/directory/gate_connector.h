// What server selection needs of the login gate link: the gate connection implements this.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::directory {

// ConnectServer drives a new connection in this order: markConnecting(), close(), setAddress(), setPort(),
// expectToken(), a status text, open().
class IGateConnector {
public:
    virtual ~IGateConnector() = default;

    // FConnected: the gate connection is up.
    virtual bool isConnected() const = 0;
    // FTryConnecting: a connection attempt is under way.
    virtual bool isTryConnecting() const = 0;
    // The address and port last set on the socket (empty / 0 before any).
    virtual QString address() const = 0;
    virtual int port() const = 0;

    // FTryConnecting = true, FConnected = false.
    virtual void markConnecting() = 0;
    // FNeedTokenID = true: the first data of the new connection is the gate's token.
    virtual void expectToken() = 0;

    virtual void close() = 0;
    virtual void setAddress(const QString& address) = 0;
    virtual void setPort(int port) = 0;
    // Hands the selected server's key to the gate message coder before the link opens.
    virtual void setServerKey(const QByteArray& key) = 0;
    virtual void open() = 0;
};

}  // namespace oru::directory
