// The requests to the directory service: the gateway with its retry policy, signed and backup mod list fetches,
// and the server list download job. Owned by the controller, which hands it the model and the status callback.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "common/message_type.h"
#include "directory/directory_clock.h"
#include "directory/http_getter.h"

namespace oru::net {
class Request;
}

namespace oru::directory {

class TServerInfo;

class DirectoryClient : public QObject {
    Q_OBJECT

public:
    // `model` and `gameType` stay owned by the controller and must outlive this object; `apiKey` is the directory
    // settings' key the requests are signed with.
    DirectoryClient(TServerInfo& model,
                    QString& gameType,
                    PrintFunction print,
                    QString apiKey,
                    QObject* parent = nullptr);
    ~DirectoryClient() override;

    // Defaults: a BlockingHttpGetter, the system clocks.
    void setApiKey(const QString& key) { m_apiKey = key; }
    const QString& apiKey() const { return m_apiKey; }
    void setHttpGetter(IHttpGetter* getter);  // not owned; nullptr restores the built-in one
    void setClock(DirectoryClock clock) { m_clock = std::move(clock); }
    void setServerListTimeout(int ms) { m_serverListTimeoutMs = ms; }
    // Receives, on the window thread, every server list text a download job fetched (LoadServerInfoString).
    void setServerListHandler(std::function<void(const QString&)> handler) { m_serverListHandler = std::move(handler); }

    // Up to four gateway attempts within six minutes, 10001 ms apart unless the previous one failed with -1.
    bool RequestModListGateway(const QString& gatewayUrl);
    // 1: a mod list loaded; 0: nothing usable; -1: the request failed.
    int FetchGatewayModLists(const QString& requestUrl);
    int FetchModList(const QString& signedUrl);
    // True whenever the request succeeded, whether or not the body loaded.
    bool FetchBackupModList(const QString& url);
    bool ProcessModList(const QString& body);
    // Returns at once; the GET runs as a request on this object's thread and its text is handed over when it ends
    // (after the blocking flow that runs then, if any).
    void DownLoadSrvList(const QString& Url);

    // The application is ending: the running flow stops at its next step (a retry wait included), the server list
    // jobs are cancelled, and no request starts from now on.
    void cancel();
    bool isCancelled() const { return m_cancelled; }

    // True while a blocking request flow runs; another one started meanwhile (re-entry) fails at once.
    bool isBusy() const { return m_busyDepth > 0; }
    int runningServerListJobs() const { return static_cast<int>(m_jobs.size()); }
    // Every URL requested so far, in order (the gateway, mod list, backup and server list requests).
    const QStringList& requestLog() const { return m_requestLog; }

signals:
    // A server list job ended; `delivered` tells whether its text went to the handler.
    void serverListJobFinished(bool delivered);

private:
    class BusyScope;
    HttpResult get(const QString& url);
    // Says in the status line that a document was refused for its size.
    void reportOverBound();
    void finishJob(net::Request* job, const HttpResult& result);
    void deliver(const QString& text);
    void deliverDeferred();

    TServerInfo& m_model;
    QString& m_gameType;
    PrintFunction m_print;
    QString m_apiKey;
    std::unique_ptr<IHttpGetter> m_ownGetter;
    IHttpGetter* m_getter = nullptr;
    DirectoryClock m_clock;
    int m_serverListTimeoutMs = 30000;
    std::function<void(const QString&)> m_serverListHandler;
    int m_busyDepth = 0;
    bool m_cancelled = false;
    QList<net::Request*> m_jobs;  // the running server list requests, children of this object
    QStringList m_deferred;
    QStringList m_requestLog;
    QString m_attemptFailure;  // why the last gateway attempt failed, for the log
};

}  // namespace oru::directory
