// What server selection needs of the login gate link: the gate connection implements this.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::directory {

class IGateConnector {
public:
    virtual ~IGateConnector() = default;

    virtual bool isConnected() const = 0;
    virtual void close() = 0;
    virtual void setAddress(const QString& address) = 0;
    virtual void setPort(int port) = 0;
    // Hands the selected server's key to the gate message coder before the link opens.
    virtual void setServerKey(const QByteArray& key) = 0;
    virtual void open() = 0;
};

}  // namespace oru::directory
