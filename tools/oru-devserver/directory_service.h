// oru-devserver's stand-in for the directory service: gateway, signed mod list and server list, unsigned backups,
// with faults on request, and the static files of the folder's files/ (with Range). HTTP/1.1 on 127.0.0.1 only,
// one request per connection.
#pragma once

#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTcpServer>
#include <QVector>

#include "config/site_settings.h"
#include "site_folder.h"

class QTcpSocket;

namespace oru::devserver {

struct RequestRecord {
    QString endpoint;   // gateway, modlist, serverlist, backup1, backup2, or unknown
    QString target;     // the request target as received (path and query)
    QString signature;  // "ok", "bad" (time, sign or type wrong) or "none" (an unsigned endpoint)
    int status = 0;     // 0 when the connection was reset instead of answered
    QString fault;      // the fault applied, "none" when there was none

    // One line: request {"endpoint":...,"target":...,"signature":...,"status":...,"fault":...}
    QString toLogLine() const;
};

class DirectoryService : public QObject {
    Q_OBJECT

public:
    // `apiKey`: the key signatures are checked with (the site settings' directory key); `env` protects the server
    // list when the folder's options ask for it.
    DirectoryService(SiteFolder folder, QString apiKey, config::EnvSettings env, QObject* parent = nullptr);

    // Listens on 127.0.0.1; port 0 picks a free one.
    bool listen(quint16 port = 0);
    quint16 port() const { return m_server.serverPort(); }
    QString baseUrl() const;
    QString lastError() const { return m_server.errorString(); }

    // The gateway URL a launcher's record names as ServerListURL, and the two backup URLs.
    QString gatewayUrl() const;
    QString backupUrl(int which) const;

    void setFault(const QString& endpoint, const Fault& fault) { m_folder.options.faults.insert(endpoint, fault); }
    void setFileFault(const QString& name, const FileFault& fault) { m_folder.options.fileFaults.insert(name, fault); }
    SiteFolder& folder() { return m_folder; }
    const QVector<RequestRecord>& requests() const { return m_requests; }

    // The mod list and server list texts as served (base URL filled in, protection and scrambling applied).
    QByteArray servedModList(const QString& name) const;
    QByteArray servedServerList(const QString& name) const;

signals:
    void requestHandled(const oru::devserver::RequestRecord& record);

private:
    struct Answer {
        Answer(int status = 200, QByteArray body = {}, QList<QPair<QByteArray, QByteArray>> headers = {})
            : status(status), body(std::move(body)), headers(std::move(headers)) {}
        int status;
        QByteArray body;
        QList<QPair<QByteArray, QByteArray>> headers;  // none: a JSON body
        QString filePath;                              // set: the body is this stretch of the file, streamed
        qint64 fileOffset = 0;
        qint64 fileLength = 0;
    };

    void onNewConnection();
    void handleRequest(QTcpSocket* socket, const QByteArray& head);
    Answer route(const QString& target, const QByteArray& range, QString* endpoint, QString* signature) const;
    bool timeAcceptable(const QString& timeText) const;
    QString expand(const QString& text) const;

    SiteFolder m_folder;
    QString m_apiKey;
    config::EnvSettings m_env;
    QTcpServer m_server;
    QVector<RequestRecord> m_requests;
};

}  // namespace oru::devserver
