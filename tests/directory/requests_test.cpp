// Directory requests with a scripted HTTP getter and a fake clock: the gateway retry policy, the "data" array,
// backups, and what a processed mod list starts.
#include <gtest/gtest.h>

#include <QTcpServer>

#include "directory/directory_client.h"
#include "directory/directory_signing.h"
#include "directory/server_info.h"
#include "directory_fakes.h"
#include "support/log_capture.h"

namespace oru::directory {
namespace {

using testing::FakeClock;
using testing::FakeHttp;

// The tests drive DirectoryClient through whole request flows without real waiting: FakeHttp
// supplies scripted answers and records the URLs, and FakeClock supplies the time and records the
// sleeps. A gateway answer names mod list addresses, the client fetches these in turn until one
// loads into the model, and a loaded list that names a server list starts a separate job.
// FetchGatewayModLists makes one attempt and returns 1 for a loaded list, 0 for an answer without
// one and -1 for a failed request. RequestModListGateway repeats it up to four times, pausing
// after a 0 but not after a -1. Server list jobs do not pass through FakeHttp, so the tests that
// need one use local sockets.
const QString kGateway = QStringLiteral("http://127.0.0.1:1/gsl/gateway");
// It has no srvlist, so processing it starts no server list job. Its noticeURL ends up in
// FLoginURL, where a test can see that the list was applied.
const QByteArray kModList = R"({"modData": [{"noticeURL": "http://n/"}]})";

// The client is declared last, so it is built after the model, the fakes and the recording lists
// it works with, and destroyed before them.
class Requests : public ::testing::Test {
protected:
    Requests()
        : client(
              model,
              gameType,
              [this](TMessageType, const QString& text) { printed << text; },
              QStringLiteral("K3y0fTheDirect0r")) {
        client.setHttpGetter(&http);
        client.setClock(clock.clock());
        // Records the start time of gateway attempts only. The match is by prefix because the
        // requested URL carries query parameters, and mod list addresses do not begin with it.
        http.onRequest = [this](const QString& url) {
            if (url.startsWith(kGateway))
                attemptTimes.push_back(clock.now);
        };
    }

    TServerInfo model;
    QString gameType;
    QStringList printed;
    FakeHttp http;
    FakeClock clock;
    std::vector<uint64_t> attemptTimes;
    DirectoryClient client;
};

TEST_F(Requests, FourEmptyAnswersAreSpacedByMoreThanTenSeconds) {
    // The single scripted answer serves all four attempts. An empty object is an answer without
    // addresses, so each attempt yields 0 and a pause follows.
    http.route(kGateway, {FakeHttp::ok("{}")});
    EXPECT_FALSE(client.RequestModListGateway(kGateway));
    ASSERT_EQ(attemptTimes.size(), 4u);
    EXPECT_EQ(attemptTimes[0], 5000u);  // the first attempt starts at once
    // The gap must exceed 10000 ms, so 10001 is the smallest that passes. Three such gaps put the
    // last attempt at least 30003 ms after the first.
    for (size_t i = 1; i < attemptTimes.size(); ++i)
        EXPECT_GE(attemptTimes[i] - attemptTimes[i - 1], 10001u);
    EXPECT_GE(attemptTimes.back() - attemptTimes.front(), 30000u);
    // One time value for every attempt of the call.
    EXPECT_EQ(http.urls.count(http.urls.front()), 4);
    EXPECT_TRUE(http.urls.front().endsWith(QLatin1String("&type=getaway")));
    EXPECT_EQ(http.urls.front(), GatewayRequestUrl(kGateway, client.apiKey(), DirectoryTime(clock.clock().localNow())));
}

TEST_F(Requests, FourFailedRequestsFollowEachOtherWithoutGap) {
    // A failed request yields -1, which is retried without a sleep. Nothing else moves the fake
    // clock, so all four attempts carry the same time.
    http.route(kGateway, {FakeHttp::fail(500)});
    EXPECT_FALSE(client.RequestModListGateway(kGateway));
    EXPECT_EQ(attemptTimes.size(), 4u);
    EXPECT_TRUE(clock.sleeps.empty());
    EXPECT_EQ(attemptTimes.back(), attemptTimes.front());
}

TEST_F(Requests, SixMinuteLimitIsCheckedBetweenAttempts) {
    http.route(kGateway, {FakeHttp::ok("{}")});
    // This replaces the fixture's hook, so it has to record the attempt times itself. The first
    // attempt runs from 5000 to 205000, within the 360000 ms limit. After the pause the second
    // starts at about 215000 and ends at about 415000, past the limit, so no third one begins. The
    // second is not cut short when the limit passes during it.
    http.onRequest = [this](const QString&) {
        attemptTimes.push_back(clock.now);
        clock.now += 200000;  // every attempt takes 200 s
    };
    EXPECT_FALSE(client.RequestModListGateway(kGateway));
    EXPECT_EQ(attemptTimes.size(), 2u);
}

TEST_F(Requests, FailureSkipsTheGapAndALoadedModListEndsTheLoop) {
    const QString modUrl = QStringLiteral("http://127.0.0.1:1/gsl/auth/mod_list_auth/m.json");
    // The answers are used in order: an empty object gives 0, the 503 gives -1, and the third
    // names a mod list that loads.
    http.route(kGateway, {FakeHttp::ok("{}"), FakeHttp::fail(503),
                          FakeHttp::ok(QStringLiteral(R"({"data": ["%1"]})").arg(modUrl).toUtf8())});
    http.route(modUrl, {FakeHttp::ok(kModList)});
    EXPECT_TRUE(client.RequestModListGateway(kGateway));
    ASSERT_EQ(attemptTimes.size(), 3u);
    EXPECT_GE(attemptTimes[1] - attemptTimes[0], 10001u);  // after a 0
    EXPECT_EQ(attemptTimes[2], attemptTimes[1]);           // after a -1
    EXPECT_EQ(model.FLoginURL, QStringLiteral("http://n/"));
    EXPECT_TRUE(http.urls.last().startsWith(modUrl + QStringLiteral("?time=")));
}

TEST_F(Requests, StatusRulesOfTheGetterDecideTheResult) {
    // 401 and 407 count as answers; other statuses of 400 or more as failures.
    http.route(kGateway, {HttpResult{true, 401, "{}", {}}});
    EXPECT_EQ(client.FetchGatewayModLists(kGateway), 0);
    // Without this the earlier 401 script for the same URL would still be in place.
    http.routes.clear();
    http.route(kGateway, {FakeHttp::fail(404)});
    EXPECT_EQ(client.FetchGatewayModLists(kGateway), -1);
}

TEST_F(Requests, DataArrayIsWalkedUntilAModListLoads) {
    const QString bad = QStringLiteral("http://127.0.0.1:1/gsl/auth/mod_list_auth/bad.json");
    const QString good = QStringLiteral("http://127.0.0.1:1/gsl/main/good.json");
    const QString never = QStringLiteral("http://127.0.0.1:1/never.json");
    // Each call of localNow moves the time on by one second, so two URLs signed at different
    // moments get different time values. The clock refers to this local, which therefore has to
    // outlive the client calls below.
    int seconds = 0;
    DirectoryClock ticking = clock.clock();
    ticking.localNow = [&seconds] { return QDateTime(QDate(2026, 1, 1), QTime(12, 0, seconds++)); };
    client.setClock(ticking);
    http.route(kGateway,
               {FakeHttp::ok(QStringLiteral(R"({"data": ["%1", "%2", "%3"]})").arg(bad, good, never).toUtf8())});
    http.route(bad, {FakeHttp::fail(500)});
    http.route(good, {FakeHttp::ok(kModList)});
    EXPECT_EQ(client.FetchGatewayModLists(kGateway), 1);
    // The gateway, the bad address and the good one. The third address is not requested, because
    // the walk stops at the first list that loads.
    ASSERT_EQ(http.urls.size(), 3);
    // Cuts out the text between "time=" and the next "&". Index 0 is the gateway request, so the
    // mod lists are at 1 and 2.
    const QString t1 = http.urls[1].section(QStringLiteral("time="), 1).section(u'&', 0, 0);
    const QString t2 = http.urls[2].section(QStringLiteral("time="), 1).section(u'&', 0, 0);
    EXPECT_NE(t1, t2);  // each mod list URL is signed with the time of its own fetch
    // The good address lies under /gsl/main/ and is still signed with kModListPrefix.
    EXPECT_EQ(http.urls[2], SignDirectoryUrl(good, QString::fromLatin1(kModListPrefix), client.apiKey(), t2.toInt()));
    for (bool modListHeaders : http.headers)
        EXPECT_TRUE(modListHeaders);
}

TEST_F(Requests, GatewayAnswersWithoutUsableData) {
    // All five bodies arrive as successful answers, so even HTML or a bare array gives 0 and not
    // -1. In RequestModListGateway that means a pause before the next attempt.
    const std::pair<QByteArray, int> cases[] = {
        {R"({"data": []})", 0}, {R"({"nodata": 1})", 0}, {R"({"data": "x"})", 0}, {"<html>", 0}, {"[]", 0}};
    for (const auto& [body, expected] : cases) {
        // Routes and recorded URLs are cleared for each body, so the count of one below covers
        // this round alone.
        http.routes.clear();
        http.urls.clear();
        http.route(kGateway, {FakeHttp::ok(body)});
        EXPECT_EQ(client.FetchGatewayModLists(kGateway), expected) << body.constData();
        EXPECT_EQ(http.urls.size(), 1) << "no mod list request for " << body.constData();
    }
    // A mod list that does not load gives 0.
    const QString mod = QStringLiteral("http://127.0.0.1:1/m.json");
    http.routes.clear();
    // Here an address is found and fetched, but its text does not load. The result is 0, the same
    // as for an answer with no addresses.
    http.route(kGateway, {FakeHttp::ok(QStringLiteral(R"({"data": ["%1"]})").arg(mod).toUtf8())});
    http.route(mod, {FakeHttp::ok("not a document")});
    EXPECT_EQ(client.FetchGatewayModLists(kGateway), 0);
}

TEST_F(Requests, BackupSucceedsOnAnyAnswerAndIsNotSigned) {
    const QString backup = QStringLiteral("http://127.0.0.1:1/backup/m.json");
    // The first body is not a mod list and the backup still counts as fetched: the result tells
    // whether the request was answered, not whether anything loaded.
    http.route(backup, {FakeHttp::ok("whatever"), FakeHttp::fail(500)});
    EXPECT_TRUE(client.FetchBackupModList(backup));
    EXPECT_EQ(http.urls.last(), backup);
    EXPECT_FALSE(client.FetchBackupModList(backup));
}

TEST_F(Requests, ReentryDuringABlockingFlowFailsAtOnce) {
    // Starts as true so that the test fails if the hook never runs.
    bool inner = true;
    http.route(kGateway, {FakeHttp::fail(500)});
    // The hook runs while the outer call is inside a request, and both inner calls must return
    // false. The four recorded URLs are those of the outer attempts alone, so the refused calls
    // sent nothing.
    http.onRequest = [&](const QString&) {
        inner = client.RequestModListGateway(kGateway) || client.FetchBackupModList(kGateway);
    };
    EXPECT_FALSE(client.RequestModListGateway(kGateway));
    EXPECT_FALSE(inner);
    EXPECT_EQ(http.urls.size(), 4);
}

// The application ends while the gateway flow waits between attempts: the flow ends there, the running server list
// job is cancelled, and no request of any kind starts after it.
TEST_F(Requests, CancelEndsTheWaitingFlowAndEveryLaterRequest) {
    QTcpServer silent;  // accepts into its backlog and never answers
    // Port 0 lets the system pick a free port. With no reply coming, the server list job is still
    // running when the cancel happens.
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost, 0));
    std::vector<bool> finished;
    QObject::connect(&client, &DirectoryClient::serverListJobFinished,
                     [&finished](bool delivered) { finished.push_back(delivered); });
    client.DownLoadSrvList(
        QStringLiteral("http://127.0.0.1:%1/gsl/auth/server_list_auth/s.json").arg(silent.serverPort()));
    ASSERT_EQ(client.runningServerListJobs(), 1);

    http.route(kGateway, {FakeHttp::ok("{}")});
    // Cancels from inside the pause after the first attempt. One attempt and one sleep show that
    // the flow gives up there and does not wait or try again.
    clock.duringSleep = [this] { client.cancel(); };
    EXPECT_FALSE(client.RequestModListGateway(kGateway));
    EXPECT_EQ(attemptTimes.size(), 1u);
    EXPECT_EQ(clock.sleeps.size(), 1u);
    EXPECT_EQ(client.runningServerListJobs(), 0);
    // The cancelled job still reports its end, exactly once and with false, so code that waits for
    // the signal is not left hanging.
    EXPECT_EQ(finished, std::vector<bool>{false});

    // The baseline for the calls below. After a cancel DownLoadSrvList must return before it logs
    // a URL or creates a job, and FetchModList reports -1, as for a failed request.
    const qsizetype logged = client.requestLog().size();
    EXPECT_FALSE(client.FetchBackupModList(QStringLiteral("http://127.0.0.1:1/backup/m.json")));
    EXPECT_EQ(client.FetchModList(kGateway), -1);
    client.DownLoadSrvList(QStringLiteral("http://127.0.0.1:1/gsl/auth/server_list_auth/s.json"));
    EXPECT_EQ(client.runningServerListJobs(), 0);
    EXPECT_EQ(http.urls.size(), 1);
    EXPECT_EQ(client.requestLog().size(), logged);
}

// A gateway that fails quietly leaves one warning per attempt with its number and the reason.
TEST_F(Requests, EveryFailedGatewayAttemptIsLoggedWithItsReason) {
    // The reason is the getter's own error text where it gives one, and "failed" for the plain
    // 500. Answers that did arrive are told apart by how far they got: not JSON, JSON without
    // addresses, or addresses whose lists did not load.
    const struct {
        HttpResult answer;
        QString reason;
    } cases[] = {
        {FakeHttp::fail(500), QStringLiteral("failed")},
        {HttpResult{false, 0, {}, QStringLiteral("no data for 30000 ms")}, QStringLiteral("no data for 30000 ms")},
        {FakeHttp::ok("<html>garbage"), QStringLiteral("not JSON")},
        {FakeHttp::ok("{}"), QStringLiteral("no mod list addresses")},
        {FakeHttp::ok(R"({"data": []})"), QStringLiteral("no mod list addresses")},
        {FakeHttp::ok(R"({"data": "x"})"), QStringLiteral("no mod list addresses")},
        {FakeHttp::ok(R"({"data": ["http://127.0.0.1:1/m.json"]})"), QStringLiteral("no mod list loaded")},
    };
    for (const auto& c : cases) {
        // A new script for each row keeps the routes of one case out of the next.
        FakeHttp script;
        script.route(kGateway, {c.answer});
        // Used by the last row alone, the one whose gateway answer names an address.
        script.route(QStringLiteral("http://127.0.0.1:1/m.json"), {FakeHttp::ok("not a mod list")});
        client.setHttpGetter(&script);
        // The capture has to exist before the request so that it receives the warnings of all four
        // attempts.
        const oru::testing::LogCapture log("oru.directory");
        EXPECT_FALSE(client.RequestModListGateway(kGateway));
        QStringList attempts = log.warnings().filter(QStringLiteral("gateway attempt"));
        ASSERT_EQ(attempts.size(), 4) << c.reason.toStdString();
        for (int i = 0; i < 4; ++i) {
            // The first arg fills %1 with the attempt number counted from 1, and the second fills
            // %2 with the reason.
            EXPECT_EQ(attempts[i], QStringLiteral("gateway attempt %1 of 4 failed: %2").arg(i + 1).arg(c.reason));
        }
        // The reasons go to the log only; nothing reaches the message callback given to the
        // client.
        EXPECT_TRUE(printed.isEmpty());
    }
}

TEST_F(Requests, ProcessedModListStartsTheServerListJobOnlyWithAUrl) {
    std::vector<bool> finished;
    QObject::connect(&client, &DirectoryClient::serverListJobFinished,
                     [&finished](bool delivered) { finished.push_back(delivered); });
    // The list loads, so the result is true, but with no srvlist there is neither a job nor a
    // logged URL.
    EXPECT_TRUE(client.ProcessModList(QString::fromUtf8(kModList)));
    EXPECT_EQ(client.runningServerListJobs(), 0);
    EXPECT_TRUE(client.requestLog().isEmpty());

    // Port 1 on 127.0.0.1 refuses at once: the job ends without handing anything over.
    bool handed = false;
    client.setServerListHandler([&](const QString&) { handed = true; });
    // The result reflects the loaded document and not the job it starts: it is true here although
    // the server list request is about to fail.
    EXPECT_TRUE(client.ProcessModList(
        QStringLiteral(R"({"modData": [{"srvlist": "http://127.0.0.1:1/gsl/auth/server_list_auth/s.json"}]})")));
    EXPECT_TRUE(printed.contains(QStringLiteral("开始请求服务器列表信息")));
    ASSERT_EQ(client.requestLog().size(), 1);
    EXPECT_TRUE(
        client.requestLog()[0].startsWith(QStringLiteral("http://127.0.0.1:1/gsl/auth/server_list_auth/s.json?time=")));
    // The job ends asynchronously, so the outcome can be checked only after its signal has
    // arrived.
    ASSERT_TRUE(testing::waitUntil([&] { return finished.size() == 1; }));
    EXPECT_FALSE(finished[0]);
    EXPECT_FALSE(handed);
    // The completion message belongs to a delivered list, so a failed job leaves only the starting
    // message.
    EXPECT_FALSE(printed.contains(QStringLiteral("服务器列表信息获取完毕")));

    // A document that does not load still leaves the earlier server list URL, which is fetched again.
    EXPECT_FALSE(client.ProcessModList(QStringLiteral("broken")));
    EXPECT_EQ(client.requestLog().size(), 2);
    // Waiting for the second job keeps it from signalling after the locals captured by the
    // handlers have gone out of scope.
    ASSERT_TRUE(testing::waitUntil([&] { return finished.size() == 2; }));
}

}  // namespace
}  // namespace oru::directory
