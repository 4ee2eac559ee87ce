// oru-devserver as a child process: its announced addresses, and what it reports about requests and gates.
#pragma once

#include <QList>
#include <QMap>
#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace oru::e2e {

// One directory request as oru-devserver reports it.
struct DevRequest {
    QString endpoint;   // gateway, modlist, serverlist, backup1, backup2, unknown
    QString target;     // path and query
    QString signature;  // ok, bad, none
    int status = 0;
    QString fault;
};

class DevServerProcess {
public:
    DevServerProcess() = default;
    DevServerProcess(const DevServerProcess&) = delete;
    DevServerProcess& operator=(const DevServerProcess&) = delete;
    ~DevServerProcess();

    // Starts it on the site folder with the given faults ("gateway=500", ...) and waits for "ready". `port`: the
    // directory's port, 0 for any free one.
    bool start(const QString& siteFolder,
               const QStringList& faults,
               const QProcessEnvironment& environment,
               QString* error,
               int port = 0);
    // SIGTERM, then a kill if it has not ended within 5 s.
    void stop();

    QString gatewayUrl() const { return m_gateway; }
    QString backupUrl(int which) const { return which == 1 ? m_backup1 : m_backup2; }
    // The account service's base URL ("account URL" line).
    QString accountUrl() const { return m_account; }
    // The gate port oru-devserver announced for the server of that display name; 0 when none.
    int gatePort(const QString& serverName) const { return m_serverPorts.value(serverName); }

    QList<DevRequest> requests() const { return m_requests; }
    // "connected", "handshake ok ...", "handshake failed: ...", "disconnected", ... of one gate port.
    QStringList gateEvents(int port) const;
    // Every gate event line ("gate 127.0.0.1:PORT ...").
    QStringList gateLines() const;
    QString output() const { return m_lines.join(u'\n'); }

    // Requests of one endpoint, in arrival order.
    QList<DevRequest> requestsOf(const QString& endpoint) const;
    bool handshakeOk(int port) const;

private:
    void readLines();

    QProcess m_process;
    QByteArray m_pending;
    QStringList m_lines;
    QString m_gateway, m_backup1, m_backup2, m_account;
    QMap<QString, int> m_serverPorts;
    QList<DevRequest> m_requests;
    bool m_ready = false;
};

}  // namespace oru::e2e
