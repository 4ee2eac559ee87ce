// Requests against a scripted peer on 127.0.0.1: body bounds, redirect limits, the transfer time-out, cancel, POST
// and headers, proxies and threads, and the warning line every failure leaves without its secrets.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include "http_peer.h"
#include "net/byte_array_sink.h"
#include "net/net_log.h"
#include "net/network.h"
#include "net/proxy_factory.h"
#include "net/request.h"
#include "net/wait_for.h"
#include "support/log_capture.h"
#include "wait_until.h"

namespace oru::net {
namespace {

using testing::HttpPeer;
using testing::PeerRequest;

// The defaults are wide enough not to interfere, so a test names just the limit it is about.
// `bound` is the largest body in bytes.
Result get(const QString& url, qint64 bound = 1 << 20, int maxRedirects = 10, int timeoutMs = 10000) {
    RequestOptions options;
    options.url = QUrl(url);
    options.maxRedirects = maxRedirects;
    options.transferTimeoutMs = timeoutMs;
    Request request(options, std::make_unique<ByteArraySink>(bound));
    return waitFor(request);
}

// The bound is inclusive: 5000 bytes pass and 5001 do not, whether the size is announced or found
// out while reading.
TEST(Request, BodyBoundOfTheByteArraySink) {
    struct Case {
        const char* name;
        int size;
        bool chunked;  // no Content-Length: only the running count can catch it
        bool ok;
    } cases[] = {
        {"at the bound", 5000, false, true},
        {"announced over it", 5001, false, false},
        {"chunked at the bound", 5000, true, true},
        {"chunked over it", 5001, true, false},
    };
    for (const Case& c : cases) {
        const QByteArray body(c.size, 'b');
        HttpPeer peer([&](const PeerRequest&) { return HttpPeer::answer(200, body, {}, c.chunked); });
        const Result result = get(peer.url(QStringLiteral("/doc")), 5000);
        EXPECT_EQ(result.ok, c.ok) << c.name;
        // The flag sets an oversized body apart from other failures, so it must be set in exactly
        // the rows that fail.
        EXPECT_EQ(result.overBound, !c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(result.body, body) << c.name;
        } else {
            // The peer sent a complete 200, but a body that was cut off does not count as an
            // answer.
            EXPECT_FALSE(result.answered) << c.name;
            EXPECT_TRUE(result.error.contains(QLatin1String("bound of 5000 bytes"))) << c.name;
        }
    }
}

TEST(Request, RedirectsAreFollowedUpToTheLimit) {
    struct Case {
        int hops;  // redirects before the document
        int limit;
        // The limit itself is still allowed: 3 redirects pass with a limit of 3 and a fourth ends
        // the request. A limit of 0 refuses the very first one.
        bool ok;
    } cases[] = {{0, 3, true}, {3, 3, true}, {4, 3, false}, {1, 0, false}};
    for (const Case& c : cases) {
        HttpPeer peer([&](const PeerRequest& r) {
            // The target is /r/N, so the number starts at index 3.
            const int at = r.target.mid(3).toInt();  // /r/N
            if (at < c.hops)
                return HttpPeer::answer(302, {}, "Location: /r/" + QByteArray::number(at + 1) + "\r\n");
            return HttpPeer::answer(200, "end");
        });
        const Result result = get(peer.url(QStringLiteral("/r/0")), 1 << 20, c.limit);
        EXPECT_EQ(result.ok, c.ok) << c.hops << " hops, limit " << c.limit;
        EXPECT_EQ(result.body, c.ok ? QByteArray("end") : QByteArray()) << c.hops << " hops, limit " << c.limit;
        // Qt may send a request again once when the peer closed the connection first; count distinct targets.
        QList<QByteArray> targets;
        for (const PeerRequest& r : peer.requests())
            if (!targets.contains(r.target))
                targets << r.target;
        QList<QByteArray> expected;
        // Lists the targets that may be asked for. With 4 hops and a limit of 3 these are /r/0 to
        // /r/3, and /r/4 must be missing. With 3 hops and the same limit the list is equal, but
        // /r/3 is the document itself.
        for (int at = 0; at <= std::min(c.hops, c.limit); ++at)
            expected << "/r/" + QByteArray::number(at);
        EXPECT_EQ(targets, expected) << c.hops << " hops, limit " << c.limit;
        if (!c.ok) {
            EXPECT_FALSE(result.error.isEmpty());
        }
    }
}

TEST(Request, SilenceEndsTheRequestAndCancelEndsItAtOnce) {
    // A handler that returns nullopt leaves the connection open without a byte, so the client has
    // to end the wait by itself.
    HttpPeer silent([](const PeerRequest&) { return std::nullopt; });
    // The last argument sets the time-out to 200 ms, which the error text below repeats.
    const Result timedOut = get(silent.url(QStringLiteral("/slow")), 100, 10, 200);
    EXPECT_FALSE(timedOut.ok);
    EXPECT_FALSE(timedOut.answered);
    EXPECT_EQ(timedOut.error, QStringLiteral("no data for 200 ms"));

    RequestOptions options;
    options.url = QUrl(silent.url(QStringLiteral("/slow")));
    Request request(options, std::make_unique<ByteArraySink>(100));
    std::vector<Result> finished;
    QObject::connect(&request, &Request::finished, [&](const Result& r) { finished.push_back(r); });
    // The request that timed out is already in the peer's list, so the wait below looks for one
    // more than this and not for the first.
    const qsizetype before = silent.requests().size();
    request.start();
    // Waits until the peer has the request, so that cancel() meets one that is under way.
    ASSERT_TRUE(e2e::WaitUntil([&] { return silent.requests().size() > before; }, 5000));
    request.cancel();
    // No event loop runs between cancel() and this check, so finished must be emitted before
    // cancel() returns.
    ASSERT_EQ(finished.size(), 1u);
    EXPECT_FALSE(finished[0].ok);
    EXPECT_EQ(finished[0].error, QStringLiteral("cancelled"));
    request.cancel();
    EXPECT_EQ(finished.size(), 1u);  // once only
}

// A body that trickles in keeps the no-data time-out from firing; the overall bound still ends the request.
TEST(Request, TrickleIsEndedByTheWholeRequestBound) {
    // A plain server instead of HttpPeer, which writes its whole answer at once and can't spread
    // it over time.
    QTcpServer trickler;
    ASSERT_TRUE(trickler.listen(QHostAddress::LocalHost, 0));
    // Keeps the timers alive after the connection handler returns; each would otherwise be
    // destroyed with its local pointer and drip nothing.
    std::vector<std::unique_ptr<QTimer>> drips;
    QObject::connect(&trickler, &QTcpServer::newConnection, [&] {
        QTcpSocket* socket = trickler.nextPendingConnection();
        // Announces 100000 bytes, far more than will follow, so the body stays incomplete for as
        // long as the connection lasts.
        socket->write("HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        auto drip = std::make_unique<QTimer>();
        // Bounded so that a request with no overall bound fails (short body) instead of hanging.
        QObject::connect(drip.get(), &QTimer::timeout, socket, [socket, sent = 0]() mutable {
            // 99 single bytes at 20 ms intervals take about 2 seconds before the close.
            if (++sent < 100)
                socket->write("x");
            else
                socket->close();
        });
        drip->start(20);
        drips.push_back(std::move(drip));
    });
    RequestOptions options;
    options.url = QUrl(QStringLiteral("http://127.0.0.1:%1/list.json").arg(trickler.serverPort()));
    // A byte every 20 ms stays far below this 5-second limit on silence, so the 300 ms for the
    // whole request run out first, after about 15 drips.
    options.transferTimeoutMs = 5000;
    options.totalTimeoutMs = 300;
    Request request(options, std::make_unique<ByteArraySink>(1 << 20));
    const Result result = waitFor(request);
    EXPECT_FALSE(result.ok);
    EXPECT_FALSE(result.answered);
    EXPECT_EQ(result.error, QStringLiteral("no complete answer within 300 ms"));
}

// The application is ending: the running request ends at once, and a later one never reaches the peer.
TEST(Request, StoppedNetworkEndsTheRunningRequestAndSendsNoOther) {
    HttpPeer silent([](const PeerRequest&) { return std::nullopt; });
    // The test has its own Network and hands it to both requests, so stop() acts on an object that
    // no other test uses.
    Network network;
    RequestOptions options;
    options.url = QUrl(silent.url(QStringLiteral("/slow")));
    Request running(options, std::make_unique<ByteArraySink>(100), &network);
    std::vector<Result> finished;
    QObject::connect(&running, &Request::finished, [&](const Result& r) { finished.push_back(r); });
    running.start();
    // Stopping before the request has arrived would not show that a running one is ended.
    ASSERT_TRUE(e2e::WaitUntil([&] { return silent.requests().size() == 1; }, 5000));
    network.stop();
    // Unlike the check after cancel(), this one lets the event loop run, so the end may be
    // reported a little after stop() returns.
    ASSERT_TRUE(e2e::WaitUntil([&] { return !finished.empty(); }, 5000));
    EXPECT_FALSE(finished[0].ok);
    EXPECT_FALSE(finished[0].answered);

    Request later(options, std::make_unique<ByteArraySink>(100), &network);
    const Result result = waitFor(later);
    EXPECT_FALSE(result.ok);
    // Checks just the beginning, so the text may go on with a reason.
    EXPECT_TRUE(result.error.startsWith(QLatin1String("cancelled"))) << result.error.toStdString();
    // A request sent by mistake would need a moment to reach the peer; counting at once could miss
    // it.
    e2e::Settle(200);
    EXPECT_EQ(silent.requests().size(), 1);
}

TEST(Request, PostCarriesBodyContentTypeUserAgentAndHeaders) {
    // The body is echoed, so the reply shows that it arrived whole and that the answer to a POST
    // is read like any other.
    HttpPeer peer([](const PeerRequest& r) { return HttpPeer::answer(200, "got " + r.body); });
    RequestOptions options;
    options.url = QUrl(peer.url(QStringLiteral("/post")));
    options.method = Method::Post;
    options.body = "a=1&b=2";
    options.contentType = "application/x-www-form-urlencoded";
    options.userAgent = "OruTest/1";
    options.headers.append(qMakePair(QByteArray("Pragma"), QByteArray("no-cache")));
    Request request(options, std::make_unique<ByteArraySink>(1000));
    const Result result = waitFor(request);
    EXPECT_TRUE(result.ok);
    EXPECT_EQ(result.status, 200);
    EXPECT_EQ(result.body, QByteArray("got a=1&b=2"));
    ASSERT_EQ(peer.requests().size(), 1);
    const PeerRequest& seen = peer.requests()[0];
    EXPECT_EQ(seen.method, QByteArray("POST"));
    EXPECT_EQ(seen.headers.value("content-type"), QByteArray("application/x-www-form-urlencoded"));
    EXPECT_EQ(seen.headers.value("user-agent"), QByteArray("OruTest/1"));
    EXPECT_EQ(seen.headers.value("pragma"), QByteArray("no-cache"));
}

// A status such as 401 fails the request but still counts as an answer, and its body is kept
// because it can hold the server's reason. A URL that can't be used fails without any answer.
TEST(Request, ErrorStatusKeepsItsBodyAndIsAnAnswer) {
    HttpPeer peer([](const PeerRequest&) { return HttpPeer::answer(401, "{\"why\":1}"); });
    const Result result = get(peer.url(QStringLiteral("/x")));
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.answered);
    EXPECT_EQ(result.status, 401);
    EXPECT_EQ(result.body, QByteArray("{\"why\":1}"));
    EXPECT_EQ(result.error, QStringLiteral("HTTP status 401"));

    const Result invalid = get(QStringLiteral("no scheme"));
    EXPECT_FALSE(invalid.answered);
    EXPECT_EQ(invalid.error, QStringLiteral("invalid URL"));
}

TEST(Request, EveryFailureLeavesAWarningWithoutItsSecrets) {
    HttpPeer peer([](const PeerRequest& r) {
        // Wrapping the answer in std::optional gives both branches a common type with nullopt.
        return r.target.startsWith("/silent") ? std::nullopt : std::optional(HttpPeer::answer(404, "missing"));
    });
    QTcpServer closed;
    ASSERT_TRUE(closed.listen(QHostAddress::LocalHost, 0));
    // Read while the server still listens; after close() serverPort() would return 0.
    const QString refusedUrl = QStringLiteral("http://127.0.0.1:%1/gone").arg(closed.serverPort());
    closed.close();  // nothing listens there any more

    // Puts secrets in the query and the fragment. The user name and password are added to the URL
    // further down.
    const QString secrets = QStringLiteral("?time=1&sign=S1GNATURE&key=K3Y#T0KEN");
    struct Case {
        QString url;
        // Left empty for the refused connection, whose wording comes from below this code; that
        // row checks just that the log line repeats the result's error.
        QString error;
    } cases[] = {
        {peer.url(QStringLiteral("/missing")), QStringLiteral("HTTP status 404")},
        {peer.url(QStringLiteral("/silent")), QStringLiteral("no data for 150 ms")},
        {refusedUrl, QString()},
    };
    for (const Case& c : cases) {
        QUrl url(c.url + secrets);
        url.setUserName(QStringLiteral("player"));
        url.setPassword(QStringLiteral("PA55WORD"));
        // A new capture for each row, so the count of one warning below refers to this request
        // alone.
        oru::testing::LogCapture capture("oru.net");
        const Result result = get(url.toString(), 1000, 10, 150);
        EXPECT_FALSE(result.ok);
        if (!c.error.isEmpty()) {
            EXPECT_EQ(result.error, c.error);
        }
        ASSERT_EQ(capture.warnings().size(), 1) << c.url.toStdString();
        const QString line = capture.warnings()[0];
        // Address and path must stay readable in the log; what follows the path, and the login
        // before the host, must not.
        EXPECT_TRUE(line.contains(c.url)) << line.toStdString();
        EXPECT_TRUE(line.contains(result.error)) << line.toStdString();
        // The result's error is checked as well, since callers may show or log it on their own.
        for (const char* secret : {"S1GNATURE", "K3Y", "T0KEN", "PA55WORD", "player"})
            EXPECT_FALSE(line.contains(QLatin1String(secret)) || result.error.contains(QLatin1String(secret)))
                << line.toStdString();
    }
}

TEST(Request, DebugLinesOnlyWhenAskedFor) {
    EXPECT_TRUE(lcNet().isWarningEnabled());
    EXPECT_FALSE(lcNet().isDebugEnabled());
    QLoggingCategory::setFilterRules(QStringLiteral("oru.*.debug=true"));  // what --verbose sets
    EXPECT_TRUE(lcNet().isDebugEnabled());
    // Filter rules apply to the whole process, and an empty set replaces the ones above, so later
    // tests start from the defaults again.
    QLoggingCategory::setFilterRules(QString());
    EXPECT_FALSE(lcNet().isDebugEnabled());
}

TEST(Request, LoopbackNeverGoesThroughTheEnvironmentsProxy) {
    // qgetenv returns a null array for an unset variable, which the restore below uses to choose
    // between removing it and writing it back.
    const QByteArray saved = qgetenv("http_proxy");
    qputenv("http_proxy", "http://127.0.0.1:9");  // nothing listens on the discard port
    ProxyFactory factory;
    // Asks the factory directly and opens no connection. It shows that the variable is honoured
    // for a remote host, without which the loopback check would prove nothing.
    const QList<QNetworkProxy> remote =
        factory.queryProxy(QNetworkProxyQuery(QUrl(QStringLiteral("http://example.invalid/"))));
    ASSERT_FALSE(remote.isEmpty());
    EXPECT_EQ(remote[0].type(), QNetworkProxy::HttpProxy);
    EXPECT_EQ(remote[0].port(), 9);

    HttpPeer peer([](const PeerRequest&) { return HttpPeer::answer(200, "direct"); });
    // The proxy address has no listener, so a reply from the peer means that the request went to
    // it directly.
    const Result result = get(peer.url(QStringLiteral("/")));
    if (saved.isNull())
        qunsetenv("http_proxy");
    else
        qputenv("http_proxy", saved);
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, QByteArray("direct"));

    struct Case {
        const char* host;
        bool loopback;
    } hosts[] = {{"localhost", true},    {"LocalHost", true}, {"a.localhost", true}, {"127.0.0.1", true},
                 {"127.8.9.1", true},    {"::1", true},       {"[::1]", true},       {"10.0.0.1", false},
                 {"example.com", false}, {"", false}};
    for (const Case& c : hosts)
        EXPECT_EQ(ProxyFactory::isLoopbackHost(QString::fromLatin1(c.host)), c.loopback) << c.host;
}

TEST(Network, OneManagerPerThreadAndRequestsOnAWorkerThread) {
    Network* mine = &Network::forThisThread();
    // A second call on the same thread must return the same object, not a new one.
    EXPECT_EQ(mine, &Network::forThisThread());

    HttpPeer peer([](const PeerRequest&) { return HttpPeer::answer(200, "from a worker"); });
    const QString url = peer.url(QStringLiteral("/w"));
    Network* theirs = nullptr;
    QThread* managerThread = nullptr;
    // Written by the worker and read here after it has finished, so the two threads do not touch
    // it at the same time.
    Result result;
    std::unique_ptr<QThread> worker(QThread::create([&] {
        theirs = &Network::forThisThread();
        // Read inside the worker, while its Network is sure to exist; afterwards just the noted
        // pointer is used.
        managerThread = theirs->manager().thread();
        result = get(url);
    }));
    worker->start();
    // The peer answers from this thread's event loop.
    ASSERT_TRUE(e2e::WaitUntil([&] { return worker->isFinished(); }, 10000));
    // Compares addresses without following them, so it does not matter whether the worker's
    // Network outlived its thread.
    EXPECT_NE(theirs, mine);
    EXPECT_EQ(managerThread, worker.get());
    EXPECT_EQ(mine->manager().thread(), QThread::currentThread());
    EXPECT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.body, QByteArray("from a worker"));
}

}  // namespace
}  // namespace oru::net
