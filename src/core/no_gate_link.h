// The gate link used until the login gate connection is wired in: never connected, opening does nothing.
#pragma once

#include "directory/gate_connector.h"

namespace oru::core {

class NoGateLink : public directory::IGateConnector {
public:
    bool isConnected() const override { return false; }
    bool isTryConnecting() const override { return false; }
    QString address() const override { return m_address; }
    int port() const override { return m_port; }
    void markConnecting() override {}
    void expectToken() override {}
    void close() override {}
    void setAddress(const QString& address) override { m_address = address; }
    void setPort(int port) override { m_port = port; }
    void setServerKey(const QByteArray&) override {}
    void open() override {}

private:
    QString m_address;
    int m_port = 0;
};

}  // namespace oru::core
