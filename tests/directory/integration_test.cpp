// The real requests against oru-devserver's directory: in-process for the flows and faults, and the program itself
// as a child process for its command line, output and shutdown.
#include <gtest/gtest.h>

#include <QProcess>
#include <QTcpServer>
#include <functional>
#include <QRegularExpression>
#include <csignal>

#include "config/site_settings.h"
#include "devserver_site.h"
#include "directory/blocking_http_getter.h"
#include "directory/directory_client.h"
#include "directory/directory_signing.h"
#include "directory/server_info.h"
#include "directory/server_selection.h"
#include "directory_fakes.h"
#include "directory_service.h"

namespace oru::directory {
namespace {

using devserver::DirectoryService;
using devserver::Fault;
using devserver::SiteFolder;
using testing::FakeTree;
using testing::SiteDir;
using testing::waitUntil;

// Turns a fault text such as "500", "delay:300" or "empty*1" into a Fault. A text that does not
// parse fails the test and is named in the message.
Fault fault(const char* text) {
    Fault f;
    EXPECT_TRUE(Fault::parse(QString::fromLatin1(text), &f)) << text;
    return f;
}

// Wires a real client and selection to an in-process server, with a fake tree at the end. Data
// runs from the client's requests through the server list handler into the selection, which fills
// the tree and reports the text to cache.
class AgainstDevserver : public ::testing::Test {
protected:
    void SetUp() override { start(); }

    // Builds server, client and selection anew. A test that changes the site's files calls it
    // again so that the new content is loaded.
    void start() {
        SiteFolder folder;
        QString error;
        ASSERT_TRUE(SiteFolder::load(site.path(), &folder, &error)) << error.toStdString();
        server = std::make_unique<DirectoryService>(folder, siteSettings.directoryApiKey, siteSettings.env());
        // The system picks the port, so the URLs are taken only after this.
        ASSERT_TRUE(server->listen(0));
        urls = {server->gatewayUrl(), server->backupUrl(1), server->backupUrl(2)};

        client = std::make_unique<DirectoryClient>(
            model, gameType, [this](TMessageType, const QString& s) { status << s; },
            siteSettings.directoryApiKey);
        // Real wall clock (the server checks the time), fake gaps so waits take no real time.
        DirectoryClock clock = DirectoryClock::system();
        // Ticks advance only through sleep, so a 10-second gap between attempts is over at once
        // and can still be measured in fakeTicks.
        clock.ticks = [this] { return fakeTicks; };
        clock.sleep = [this](int ms) { fakeTicks += static_cast<uint64_t>(ms); };
        client->setClock(clock);

        selection = std::make_unique<ServerSelection>(model, *client, sid, cachedText, selected, siteSettings.env());
        QObject::connect(selection.get(), &ServerSelection::status,
                         [this](TMessageType, const QString& s) { status << s; });
        QObject::connect(selection.get(), &ServerSelection::serverInfoCached,
                         [this](const QString& text) { savedCache = text; });
        selection->setTreeView(&tree);
        // The client only fetches the server list text; this handler passes it on to the
        // selection, which parses it and fills the tree.
        client->setServerListHandler([this](const QString& text) { selection->LoadServerInfoString(text); });
    }

    QStringList endpoints() const {
        QStringList out;
        // Makes one text per request, in order of arrival: endpoint, status and signature result,
        // as in "gateway:200:ok". Unsigned backup requests show "none".
        for (const auto& r : server->requests())
            out << r.endpoint + u':' + QString::number(r.status) + u':' + r.signature;
        return out;
    }

    bool waitForServerList() {
        // The server list is fetched after CheckServerInfo has returned, so tests wait for this
        // status line before they look at the tree or the last request.
        return waitUntil([this] { return status.contains(QStringLiteral("服务器列表信息获取完毕")); });
    }

    SiteDir site;
    const oru::config::SiteSettings siteSettings = oru::config::SiteSettings::defaults();
    std::unique_ptr<DirectoryService> server;
    TServerInfo model;
    QString gameType;
    uint64_t fakeTicks = 100000;
    std::unique_ptr<DirectoryClient> client;
    // Matches no server of the site, so no stored choice influences these tests.
    int32_t sid = 0;
    QString cachedText;
    // Filled only by the serverInfoCached signal, so it stays empty when nothing was announced,
    // whatever cachedText holds.
    QString savedCache;
    SelectedServer selected;
    DirectoryUrls urls;
    FakeTree tree;
    QStringList status;
    // Declared last so that it is destroyed first, while the client, model and tree it works with
    // still exist.
    std::unique_ptr<ServerSelection> selection;
};

// The normal path: both backups stay unused, and the server has verified the signature of all
// three requests.
TEST_F(AgainstDevserver, GatewayModListAndServerListWithCheckedSignatures) {
    EXPECT_TRUE(selection->CheckServerInfo(urls));
    EXPECT_EQ(gameType, QStringLiteral("kv25D"));
    // The site's mod list has a placeholder in front of the notice path; the server has put its
    // own base URL there.
    EXPECT_EQ(model.FLoginURL, server->baseUrl() + QStringLiteral("/notice.html"));
    ASSERT_TRUE(waitForServerList());
    EXPECT_EQ(endpoints(), (QStringList{"gateway:200:ok", "modlist:200:ok", "serverlist:200:ok"}));
    // Server 102 comes before 101 although the document lists 101 first. The suffix follows the
    // state: 3, 2 and 1 give the three different words here.
    EXPECT_EQ(tree.lines(), (QStringList{"一组", "  龙二-爆满", "  龙一-畅通", "二组", "  凤一-新服"}));
    EXPECT_EQ(savedCache,
              QString::fromUtf8(testing::kSiteServerList).replace(QLatin1String("{{base}}"), server->baseUrl()));
    // Only the first two lines are compared, as later ones depend on the server list that arrives
    // afterwards.
    EXPECT_EQ(status.mid(0, 2), (QStringList{"开始请求服务器列表信息", "更新登陆器列表完成..."}));
}

TEST_F(AgainstDevserver, MainFailingFirstBackupAnswers) {
    // Without a count the fault holds for every gateway request, so all four attempts fail.
    server->setFault(QStringLiteral("gateway"), fault("500"));
    EXPECT_TRUE(selection->CheckServerInfo(urls));
    ASSERT_TRUE(waitForServerList());
    // A backup answers with the mod list itself, so no separate modlist request follows and the
    // server list is next. The signature is still "ok" on a 500, as the fault does not come from
    // the key.
    EXPECT_EQ(endpoints(), (QStringList{"gateway:500:ok", "gateway:500:ok", "gateway:500:ok", "gateway:500:ok",
                                        "backup1:200:none", "serverlist:200:ok"}));
    // Two groups and three servers make five nodes.
    EXPECT_EQ(tree.nodeCount(), 5);
}

TEST_F(AgainstDevserver, GarbageResetAndDelayWalkEveryFallback) {
    server->setFault(QStringLiteral("gateway"), fault("garbage"));
    server->setFault(QStringLiteral("backup1"), fault("reset"));
    // The delay only slows the answer down, so the second backup still succeeds and ends the
    // search.
    server->setFault(QStringLiteral("backup2"), fault("delay:300"));
    // Four attempts have three gaps between them. The bound of 30003 is 3 x 10001, so each gap is
    // just over 10 seconds.
    const uint64_t before = fakeTicks;
    EXPECT_TRUE(selection->CheckServerInfo(urls));
    // Garbage is an answer without "data": four attempts with the 10-second gaps (in fake time).
    EXPECT_GE(fakeTicks - before, 30003u);
    ASSERT_TRUE(waitForServerList());
    // The HTTP client may send a request again once after a reset; collapse repeats.
    QStringList seen = endpoints();
    EXPECT_EQ(seen.count(QStringLiteral("gateway:200:ok")), 4);
    // Keeps the first of each text and their order, so the sequence of fallbacks can still be
    // compared.
    seen.removeDuplicates();
    EXPECT_EQ(seen, (QStringList{"gateway:200:ok", "backup1:0:none", "backup2:200:none", "serverlist:200:ok"}));
    EXPECT_TRUE(status.contains(QStringLiteral("获取1号备用服务器列表信息失败,正在尝试获取2号备用列表")));
}

TEST_F(AgainstDevserver, EmptyDataMakesNoModListRequest) {
    // The "*1" limits the fault to a single request.
    server->setFault(QStringLiteral("gateway"), fault("empty*1"));
    // 0 means that the gateway answered but named no mod list. A request that failed gives -1, as
    // the wrong key shows further down.
    EXPECT_EQ(client->FetchGatewayModLists(GatewayRequestUrl(urls.ServerListURL, client->apiKey(), DirectoryTime())),
              0);
    EXPECT_EQ(endpoints(), QStringList{"gateway:200:ok"});
    // The count ran out: the next answer is the normal one.
    EXPECT_TRUE(client->RequestModListGateway(urls.ServerListURL));
}

// The URLs are signed with the client's key, so a wrong key gives a well-formed request that the
// server turns down.
TEST_F(AgainstDevserver, WrongKeyIsRefusedAsAFailedRequest) {
    client->setApiKey(QStringLiteral("WrongKeyWrongKey"));
    // A refusal with 403 counts as a failed request and not as an answer without mod lists, hence
    // -1 and not 0.
    EXPECT_EQ(client->FetchGatewayModLists(GatewayRequestUrl(urls.ServerListURL, client->apiKey(), DirectoryTime())),
              -1);
    // Signs the mod list URL directly, because the gateway refused and so supplied none.
    EXPECT_EQ(
        client->FetchModList(SignDirectoryUrl(server->baseUrl() + QStringLiteral("/gsl/auth/mod_list_auth/"
                                                                                 "modlist.json"),
                                              QString::fromLatin1(kModListPrefix), client->apiKey(), DirectoryTime())),
        -1);
    EXPECT_EQ(endpoints(), (QStringList{"gateway:403:bad", "modlist:403:bad"}));
}

TEST_F(AgainstDevserver, ProtectedServerListAndScrambledModList) {
    // The options are read when the folder is loaded, so start() has to follow.
    site.write(QStringLiteral("options.ini"), "[directory]\nencrypt_server_list=true\nscramble_mod_list=true\n");
    start();
    const QByteArray servedMod = server->servedModList(QStringLiteral("modlist.json"));
    ASSERT_FALSE(servedMod.contains("srvlist"));  // really scrambled
    // Shows that the list really goes out enciphered; otherwise the test could pass without any
    // deciphering.
    ASSERT_FALSE(server->servedServerList(QStringLiteral("serverlist.json")).contains("serverGroup"));
    EXPECT_TRUE(selection->CheckServerInfo(urls));
    // The site's mod list has no customData, so the flag was added by the server along with the
    // option. It also proves that the scrambled document was read correctly.
    EXPECT_TRUE(model.Modinfo().isEncrypt());
    ASSERT_TRUE(waitForServerList());
    EXPECT_EQ(tree.nodeCount(), 5);
    EXPECT_TRUE(cachedText.contains(QLatin1String("serverGroup")));  // the cache holds the deciphered text
}

TEST_F(AgainstDevserver, TransferTimeoutIsAFailedRequest) {
    server->setFault(QStringLiteral("backup1"), fault("delay:3000"));
    // Gives up after 300 ms while the answer takes 3000 ms, so the timeout is sure to come first.
    BlockingHttpGetter impatient(300);
    client->setHttpGetter(&impatient);
    EXPECT_FALSE(client->FetchBackupModList(urls.ServerListURL2));
}

// A document one byte over the bound is refused whole, whichever request fetched it, and the status line says why.
TEST_F(AgainstDevserver, DocumentOverTheDirectoryBoundIsRefusedAndSaidSo) {
    const QString refused = QStringLiteral("服务器列表信息超过 8 MiB 的上限,已拒收");
    QByteArray big = "{\"modData\": [], \"pad\": \"";
    // Fills up to exactly one byte over the bound: the 2 subtracted are the closing quote and
    // brace added at the end. The text remains valid JSON, so only its size can be the reason for
    // refusal.
    big += QByteArray(kDirectoryBodyLimit + 1 - big.size() - 2, 'x') + "\"}";
    ASSERT_EQ(big.size(), kDirectoryBodyLimit + 1);
    site.write(QStringLiteral("big.json"), big);
    start();
    // The backup URL ends in the mod list's file name; swapping it makes the same endpoint serve
    // the large file.
    const QString url = server->backupUrl(1).replace(QLatin1String("modlist.json"), QLatin1String("big.json"));
    // Asks the getter directly first, to see the flag and the error text that the client turns
    // into its status line. An oversized body is not handed over in part: it stays empty.
    const HttpResult answer = BlockingHttpGetter().get(url, true);
    EXPECT_FALSE(answer.ok);
    EXPECT_TRUE(answer.overBound);
    EXPECT_TRUE(answer.error.contains(QLatin1String("bound"))) << answer.error.toStdString();
    EXPECT_TRUE(answer.body.isEmpty());
    EXPECT_FALSE(client->FetchBackupModList(url));
    EXPECT_EQ(status, QStringList{refused});

    // The server list comes from a job of its own: nothing of it reaches the tree or the cache.
    status.clear();
    site.write(QStringLiteral("serverlist.json"), big);
    start();
    // Starts as true so that the false expected below has to come from the signal.
    bool delivered = true;
    bool ended = false;
    // Connected after start(), which replaced the client, and before CheckServerInfo, so that the
    // end of the job is not missed.
    QObject::connect(client.get(), &DirectoryClient::serverListJobFinished, [&](bool d) {
        delivered = d;
        ended = true;
    });
    // Still true, since the mod list is in order. The oversized server list fails later, in its
    // own job.
    EXPECT_TRUE(selection->CheckServerInfo(urls));
    ASSERT_TRUE(waitUntil([&] { return ended; }));
    EXPECT_FALSE(delivered);
    EXPECT_EQ(status.value(status.size() - 1), refused) << status.join(u'|').toStdString();
    EXPECT_EQ(tree.nodeCount(), 0);
    EXPECT_TRUE(savedCache.isEmpty());
}

// The program as operators and the end-to-end suite run it.
class DevserverProgram : public ::testing::Test {
protected:
    QString program() const { return QStringLiteral(ORU_BIN_DIR "/oru-devserver"); }
    void startProgram(const QStringList& args) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // A launcher configuration named in the surrounding environment must not influence the
        // child.
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        process.setProcessEnvironment(env);
        process.start(program(), args);
        // A failed ASSERT leaves only this function; the calling test goes on and fails at its
        // next check.
        ASSERT_TRUE(process.waitForStarted(5000));
    }
    // Reads stdout lines until one starts with `prefix`.
    QString readLine(const QString& prefix) {
        QString found;
        waitUntil(
            [&] {
                // Takes the lines already buffered before waiting for more. Lines are consumed, so
                // calls must ask for prefixes in the order in which the program prints them.
                while (process.canReadLine()) {
                    const QString line = QString::fromUtf8(process.readLine()).trimmed();
                    // Lines passed over on the way to the wanted one are kept, so a test can still
                    // look for them afterwards.
                    seen << line;
                    if (line.startsWith(prefix)) {
                        found = line;
                        return true;
                    }
                }
                process.waitForReadyRead(50);
                return false;
            },
            10000);
        // Empty when no such line came within 10 seconds.
        return found;
    }

    // The site's server list with one server on `port` (the fixed ports of the default list may be taken).
    void useGatePort(quint16 port) {
        site.write(QStringLiteral("serverlist.json"),
                   QStringLiteral(R"({"serverGroup": [{"name": "一组", "tag": 1}],
                       "serverData": [{"tag": 1, "srvid": 101, "port": %1, "state": 2, "srvname": "龙一",
                                       "srvip": "127.0.0.1"}]})")
                       .arg(port)
                       .toUtf8());
    }

    SiteDir site;
    QProcess process;
    QStringList seen;
};

quint16 freePort() {
    // The probe closes at the end of the function, which frees the port for the child to bind. 0
    // means that no port could be had.
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

TEST_F(DevserverProgram, PrintsItsAddressLogsRequestsAndStopsOnSigterm) {
    const quint16 gatePort = freePort();
    ASSERT_NE(gatePort, 0);
    useGatePort(gatePort);
    // The lifetime of 30 seconds ends the child by itself if the test stops before sending the
    // signal.
    startProgram({QStringLiteral("--folder"), site.path(), QStringLiteral("--lifetime"), QStringLiteral("30")});
    const QString directory = readLine(QStringLiteral("directory "));
    // The pattern covers the whole line and captures the base URL, as the port is known only from
    // this output.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("^directory (http://127\\.0\\.0\\.1:\\d+)$")).match(directory);
    ASSERT_TRUE(m.hasMatch()) << directory.toStdString();
    ASSERT_FALSE(readLine(QStringLiteral("ready")).isEmpty());
    // Checked after "ready" was read, because the server lines come before it and are in seen by
    // then.
    EXPECT_TRUE(seen.contains(QStringLiteral("server 127.0.0.1:%1 龙一").arg(gatePort)));

    TServerInfo model;
    QString gameType;
    DirectoryClient client(model, gameType, {}, oru::config::SiteSettings::defaults().directoryApiKey);
    // The request goes from this process to the child, which then has something to log.
    EXPECT_TRUE(client.RequestModListGateway(m.captured(1) + QStringLiteral("/gsl/gateway")));
    const QString logged = readLine(QStringLiteral("request "));
    EXPECT_TRUE(logged.contains(QLatin1String("\"endpoint\":\"gateway\""))) << logged.toStdString();
    EXPECT_TRUE(logged.contains(QLatin1String("\"signature\":\"ok\""))) << logged.toStdString();

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    ASSERT_TRUE(process.waitForFinished(10000));
    // A process killed by the signal would report a crash exit. A normal exit with code 0 shows
    // that the program handled SIGTERM and shut down in order.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), 0);
}

TEST_F(DevserverProgram, LifetimeBoundsItAndBadArgumentsAreRefused) {
    // The lifetime takes fractions of a second; running out of time is a regular end with code 0.
    startProgram({QStringLiteral("--folder"), site.path(), QStringLiteral("--lifetime"), QStringLiteral("0.3")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);

    startProgram({QStringLiteral("--folder"), site.path(), QStringLiteral("--fault"), QStringLiteral("gateway=boom")});
    ASSERT_TRUE(process.waitForFinished(10000));
    // An argument that cannot be understood gives 2, while a folder that cannot be loaded gives 1
    // below, so scripts can tell the two apart.
    EXPECT_EQ(process.exitCode(), 2);

    startProgram({QStringLiteral("--folder"), site.path() + QStringLiteral("/missing")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 1);

    startProgram({QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    EXPECT_TRUE(help.contains(QLatin1String("serverlist.json")));
    EXPECT_TRUE(help.contains(QLatin1String("delay:MS")));
}

// What the devserver cannot serve as asked stops its start with an error naming it, before it claims to be ready:
// a document it would have to cut, a gate port another process owns.
TEST_F(DevserverProgram, RefusesToStartWithADocumentItWouldCutOrAGatePortThatIsTaken) {
    // Holds its port for the whole test, so the child cannot bind it in the second case.
    QTcpServer owner;
    ASSERT_TRUE(owner.listen(QHostAddress::LocalHost, 0));
    // Each case prepares the shared site just before its run and names the text that the error
    // output must contain.
    struct Case {
        const char* name;
        std::function<void()> arrange;
        QString named;
    } cases[] = {
        {"document over the bound",
         [&] {
             // Gives the gate a free port, so that only the large document can stop the start.
             useGatePort(freePort());
             // One byte over the server's own bound. The content does not matter, as the size
             // alone is refused.
             site.write(QStringLiteral("huge.json"), QByteArray(devserver::kMaxDocumentBytes + 1, ' '));
         },
         QStringLiteral("huge.json is larger than the 64 MiB")},
        {"gate port taken",
         [&] {
             // The cases share one folder, so the file of the first case has to go; otherwise its
             // error would hide the one about the port.
             QFile::remove(site.path() + QStringLiteral("/huge.json"));
             useGatePort(owner.serverPort());
         },
         QStringLiteral("gate 127.0.0.1:%1 cannot listen").arg(owner.serverPort())},
    };
    for (const Case& c : cases) {
        c.arrange();
        startProgram({QStringLiteral("--folder"), site.path(), QStringLiteral("--lifetime"), QStringLiteral("30")});
        // The wait of 10 seconds is shorter than the lifetime of 30, so a program that started
        // after all fails here instead of ending by its lifetime.
        ASSERT_TRUE(process.waitForFinished(10000)) << c.name;
        EXPECT_EQ(process.exitCode(), 1) << c.name;
        const QString errors = QString::fromUtf8(process.readAllStandardError());
        EXPECT_TRUE(errors.contains(c.named)) << c.name << ": " << errors.toStdString();
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        // The newline in front ties the match to the start of a line, so the word inside another
        // line does not count.
        EXPECT_FALSE(output.contains(QLatin1String("\nready"))) << c.name;
        EXPECT_FALSE(output.contains(QLatin1String("\nserver "))) << c.name;
    }
}

}  // namespace
}  // namespace oru::directory
