// A gate link that never connects and ignores every call: a base for fakes that record what the controller does.
#pragma once

#include "directory/gate_connector.h"

namespace oru::core {

class NoGateLink : public directory::IGateConnector {
public:
    bool isConnected() const override { return false; }
    bool isTryConnecting() const override { return false; }
    QString address() const override { return QString(); }
    int port() const override { return 0; }
    void markConnecting() override {}
    void expectToken() override {}
    void close() override {}
    void setAddress(const QString&) override {}
    void setPort(int) override {}
    void setServerKey(const QByteArray&) override {}
    void open() override {}
};

}  // namespace oru::core
