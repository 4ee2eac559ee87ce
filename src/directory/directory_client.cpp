// The requests to the directory service.
#include "directory/directory_client.h"

#include <QJsonArray>
#include <QJsonObject>
#include <optional>
#include <utility>

#include "directory/blocking_http_getter.h"
#include "directory/directory_log.h"
#include "directory/directory_signing.h"
#include "directory/json_read.h"
#include "directory/server_info.h"

namespace oru::directory {

// Marks a blocking flow; server list texts that arrive meanwhile wait until the outermost flow has ended.
class DirectoryClient::BusyScope {
public:
    // Fetches mod lists with blocking requests and server lists with asynchronous ones. A gateway
    // call tries the addresses the gateway names until a mod list loads, and a processed mod list
    // that names a server list starts a job for it, whose text reaches the handler through
    // deliver(). BusyScope counts the blocking flows in progress; texts that finish meanwhile are
    // queued in m_deferred and delivered from the event loop after the outermost flow. cancel()
    // sets a flag that is checked before a new request is made.
    explicit BusyScope(DirectoryClient& client) : m_client(client) { ++m_client.m_busyDepth; }
    ~BusyScope() {
        // Queued, so the handler runs after the blocking call has unwound and not inside this
        // destructor. With the client as context object, Qt drops the call if the client is
        // destroyed first.
        if (--m_client.m_busyDepth == 0 && !m_client.m_deferred.isEmpty())
            QMetaObject::invokeMethod(
                &m_client, [c = &m_client] { c->deliverDeferred(); }, Qt::QueuedConnection);
    }

private:
    DirectoryClient& m_client;
};

DirectoryClient::DirectoryClient(TServerInfo& model,
                                 QString& gameType,
                                 PrintFunction print,
                                 QString apiKey,
                                 QObject* parent)
    : QObject(parent),
      m_model(model),
      m_gameType(gameType),
      m_print(std::move(print)),
      m_apiKey(std::move(apiKey)),
      m_ownGetter(std::make_unique<BlockingHttpGetter>()),
      m_getter(m_ownGetter.get()),
      m_clock(DirectoryClock::system()) {}

// Running requests are children: they are aborted without a word to this object.
DirectoryClient::~DirectoryClient() = default;

// Null restores the built-in getter; a getter passed in stays the caller's. Server list jobs do
// not go through it.
void DirectoryClient::setHttpGetter(IHttpGetter* getter) {
    m_getter = getter ? getter : m_ownGetter.get();
}

void DirectoryClient::cancel() {
    m_cancelled = true;
    // Loops over a copy, because a job that emits finished() from within cancel() makes finishJob
    // remove it from m_jobs.
    const QList<net::Request*> jobs = m_jobs;
    for (net::Request* job : jobs)
        job->cancel();
}

HttpResult DirectoryClient::get(const QString& url) {
    if (m_cancelled)
        return HttpResult{false, 0, {}, QStringLiteral("cancelled")};
    m_requestLog.append(url);
    HttpResult answer = m_getter->get(url, true);
    if (!answer.ok)
        qCWarning(lcDirectory).noquote() << "directory request failed:" << answer.error;
    if (answer.overBound)
        reportOverBound();
    return answer;
}

void DirectoryClient::reportOverBound() {
    if (m_print) {
        m_print(TMessageType::mtError,
                QStringLiteral("服务器列表信息超过 %1 MiB 的上限,已拒收").arg(kDirectoryBodyLimit / (1024 * 1024)));
    }
}

bool DirectoryClient::RequestModListGateway(const QString& gatewayUrl) {
    // The default getter waits in an event loop, so a second call can arrive during the first; it
    // is refused, not nested.
    if (isBusy())
        return false;
    BusyScope busy(*this);
    constexpr uint64_t kLimitMs = 360000;
    constexpr uint64_t kGapMs = 10000;
    const uint64_t start = m_clock.ticks();
    // No previous attempt (or one that failed with -1) lets the next one start at once.
    std::optional<uint64_t> last;
    int attempts = 0;
    // Taken once, so every attempt signs the gateway address with the same time, while mod list
    // addresses take a new one each.
    const int32_t t = DirectoryTime(m_clock.localNow());
    for (;;) {
        // A wait cut short by the application's end must not turn into a busy loop.
        if (m_cancelled)
            return false;
        uint64_t now = m_clock.ticks();
        // Tested between attempts only: one begun at 359 s still runs to its end.
        if (now - start > kLimitMs)
            return false;
        // With last at 1000 and now at 4000 this sleeps 7001 ms; at 11001 the difference is 10001,
        // which passes the test. A sleep that ends early just comes round again.
        if (last && now - *last <= kGapMs) {
            m_clock.sleep(static_cast<int>(kGapMs + 1 - (now - *last)));
            continue;
        }
        last = now;
        ++attempts;
        const int r = FetchGatewayModLists(GatewayRequestUrl(gatewayUrl, m_apiKey, t));
        if (r == 1)
            return true;
        if (m_cancelled) {
            qCWarning(lcDirectory).noquote() << "gateway request cancelled";
            return false;
        }
        // The status line stays quiet while the gateway is retried; the log says why each attempt failed.
        qCWarning(lcDirectory).noquote()
            << QStringLiteral("gateway attempt %1 of 4 failed: %2").arg(attempts).arg(m_attemptFailure);
        if (attempts > 3)
            return false;
        // A failed request may be repeated at once; after a 0 the ten-second gap applies.
        if (r == -1)
            last.reset();
    }
}

// Returns 1 when a mod list loaded, 0 when an answer held nothing usable and -1 when a request
// failed. With several addresses the last one tried decides: -1 followed by 0 gives 0.
int DirectoryClient::FetchGatewayModLists(const QString& requestUrl) {
    const HttpResult answer = get(requestUrl);
    if (!answer.ok) {
        m_attemptFailure = answer.error;
        return -1;
    }
    QJsonObject root;
    if (!parseJsonObject(answer.body, &root)) {
        m_attemptFailure = QStringLiteral("not JSON");
        return 0;
    }
    const QJsonValue data = root.value(QStringLiteral("data"));
    if (!data.isArray() || data.toArray().isEmpty()) {
        m_attemptFailure = QStringLiteral("no mod list addresses");
        return 0;
    }
    // Set ahead of the loop because FetchModList records no reason of its own.
    m_attemptFailure = QStringLiteral("no mod list loaded");
    int result = 0;
    for (const QJsonValue& element : data.toArray()) {
        const QString url = element.toString();
        result = FetchModList(
            SignDirectoryUrl(url, QString::fromLatin1(kModListPrefix), m_apiKey, DirectoryTime(m_clock.localNow())));
        if (result == 1)
            break;
    }
    return result;
}

int DirectoryClient::FetchModList(const QString& signedUrl) {
    const HttpResult answer = get(signedUrl);
    if (!answer.ok)
        return -1;
    return ProcessModList(QString::fromUtf8(answer.body)) ? 1 : 0;
}

bool DirectoryClient::FetchBackupModList(const QString& url) {
    if (isBusy())
        return false;
    BusyScope busy(*this);
    const HttpResult answer = get(url);
    if (!answer.ok)
        return false;
    ProcessModList(QString::fromUtf8(answer.body));
    return true;
}

bool DirectoryClient::ProcessModList(const QString& body) {
    // The previous model is dropped first, so it is gone even if the load then fails.
    m_model.Clear();
    const bool result = m_model.LoadModInfoFromJSONString(body, m_gameType);
    const QString serverListUrl = m_model.Modinfo().ServerLstUrl();
    if (!serverListUrl.isEmpty())
        DownLoadSrvList(serverListUrl);
    return result;
}

void DirectoryClient::DownLoadSrvList(const QString& Url) {
    if (Url.isEmpty() || m_cancelled)
        return;
    const QString sUrl =
        SignDirectoryUrl(Url, QString::fromLatin1(kServerListPrefix), m_apiKey, DirectoryTime(m_clock.localNow()));
    m_requestLog.append(sUrl);
    if (m_print)
        m_print(TMessageType::mtNormal, QStringLiteral("开始请求服务器列表信息"));
    std::unique_ptr<net::Request> request = BlockingHttpGetter::makeRequest(sUrl, false, m_serverListTimeoutMs);
    request->setParent(this);
    net::Request* job = request.release();
    connect(job, &net::Request::finished, this,
            [this, job](const net::Result& result) { finishJob(job, BlockingHttpGetter::toHttpResult(result)); });
    // Listed before start(), since finishJob only deletes a job it finds in m_jobs.
    m_jobs.append(job);
    job->start();
}

void DirectoryClient::finishJob(net::Request* job, const HttpResult& result) {
    // It is still emitting finished(): delete it once that returned.
    if (m_jobs.removeOne(job))
        job->deleteLater();
    if (!result.ok) {
        qCWarning(lcDirectory).noquote() << "server list request failed:" << result.error;
        if (result.overBound)
            reportOverBound();
        // Failures are signalled at once, even during a blocking flow; only texts are deferred.
        emit serverListJobFinished(false);
        return;
    }
    const QString text = QString::fromUtf8(result.body);
    if (isBusy()) {
        m_deferred.append(text);
        return;
    }
    deliver(text);
}

void DirectoryClient::deliver(const QString& text) {
    if (m_serverListHandler)
        m_serverListHandler(text);
    if (m_print)
        m_print(TMessageType::mtNormal, QStringLiteral("服务器列表信息获取完毕"));
    emit serverListJobFinished(true);
}

void DirectoryClient::deliverDeferred() {
    // A new flow may have begun since this call was posted; its BusyScope posts another one when
    // it ends, so the texts stay queued.
    if (isBusy())
        return;
    // Empties the queue before delivery, so texts queued by a flow the handler starts go into a
    // fresh list.
    const QStringList texts = std::exchange(m_deferred, {});
    for (const QString& text : texts)
        deliver(text);
}

}  // namespace oru::directory
