// Resuming downloads against oru-devserver's per-file faults (options.ini [files]): a server that ignores the range,
// drops the connection, sends slowly or fails once, and redirects in front of it — the file always ends up whole.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "dev_server_process.h"
#include "directory/devserver_site.h"
#include "http_peer.h"
#include "net/file_sink.h"
#include "net/md5_validator.h"
#include "net/request.h"
#include "net/size_validator.h"
#include "net/wait_for.h"
#include "wait_until.h"

namespace oru::net {
namespace {

using testing::HttpPeer;
using testing::PeerRequest;

// A file that can't be opened yields a marker instead of an empty array, so comparing it with the
// expected content fails and the message shows why.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

// Truncating matters when a longer file from an earlier row is still there: its tail would
// otherwise stay behind the new bytes. A fatal assertion in a helper leaves the helper and not the
// calling test.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Each file carries its own fault, so the cases do not use up each other's counts.
constexpr char kFaults[] = R"([files]
ignore.bin=ignore-range
drop.bin=drop-after:70000*1
slow.bin=rate:4000000
fail500.bin=500*1
gone.bin=404*1
slowdrop.bin=rate:2000000+drop-after:150000*1
)";

// One devserver process serves the whole suite, so the `*1` counts in its fault list carry over
// from row to row and from test to test. A new case needs its own file name or must reckon with
// what earlier requests have used up.
class FileFaults : public ::testing::Test {
protected:
    // The site is complete on disk, faults and files included, before the child process starts.
    static void SetUpTestSuite() {
        s_site = new directory::testing::SiteDir;
        s_site->write(QStringLiteral("serverlist.json"), R"({"srvRoot": "x", "serverGroup": [], "serverData": []})");
        s_site->write(QStringLiteral("options.ini"), kFaults);
        const QDir site(s_site->path());
        site.mkdir(QStringLiteral("files"));
        // 245760 bytes, more than both cut-off points used below: 70000 from the start, and 150000
        // after a 50000-byte part, which ends at 200000. A smaller file could be whole before the
        // drop happens.
        s_content.resize(240 * 1024);
        // The fixed seed gives the same bytes on each run. Irregular content makes a part joined
        // at the wrong offset show up in the MD5, which a repeating pattern could hide.
        QRandomGenerator generator(7);
        for (char& c : s_content)
            c = static_cast<char>(generator.bounded(256));
        // plain.bin has no line in the fault list and serves as the file that is answered
        // normally.
        for (const char* name :
             {"plain.bin", "ignore.bin", "drop.bin", "slow.bin", "fail500.bin", "gone.bin", "slowdrop.bin"})
            writeFile(site.filePath(QStringLiteral("files/") + QLatin1String(name)), s_content);
        s_server = new e2e::DevServerProcess;
        QString error;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The child inherits the environment without this variable, so a value set in the shell
        // that runs the tests does not reach it.
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        if (!s_server->start(s_site->path(), {}, env, &error))
            ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite() {
        // The process goes first, since it serves files from the folder that the site object
        // stands for.
        delete s_server;
        delete s_site;
    }

    // Keeps the scheme, host and port of the gateway address and swaps its path, so the port the
    // devserver runs on need not be known here.
    static QString fileUrl(const QString& name) {
        return s_server->gatewayUrl().replace(QStringLiteral("/gsl/gateway"), QStringLiteral("/files/")) + name;
    }
    // A running total for the whole suite. Tests read it before they act and pass that value on as
    // `from`.
    static qsizetype fileRequests() { return s_server->requestsOf(QStringLiteral("files")).size(); }
    // What the devserver answered /files/ requests with since `from` ("STATUS FAULT").
    static QStringList answersSince(qsizetype from, qsizetype count) {
        // The reports arrive with a delay, hence the wait of up to 5 seconds. Its outcome is not
        // checked here: if too few arrive, the returned list is short and the caller's comparison
        // fails.
        e2e::WaitUntil([&] { return fileRequests() >= from + count; }, 5000);
        QStringList out;
        const QList<e2e::DevRequest> all = s_server->requestsOf(QStringLiteral("files"));
        // Runs to the end of the list and not just over `count` entries, so a surplus request
        // already reported also breaks the comparison.
        for (qsizetype i = from; i < all.size(); ++i)
            out << QStringLiteral("%1 %2").arg(all[i].status).arg(all[i].fault);
        return out;
    }

    static Result download(const QString& url, const QString& target, int maxRedirects = 5) {
        std::vector<std::unique_ptr<Validator>> checks;
        // Both checks describe the whole file, so after a resume they cover the old part and the
        // newly received bytes together.
        checks.push_back(std::make_unique<SizeValidator>(s_content.size()));
        checks.push_back(std::make_unique<Md5Validator>(
            QString::fromLatin1(QCryptographicHash::hash(s_content, QCryptographicHash::Md5).toHex())));
        RequestOptions options;
        options.url = QUrl(url);
        options.maxRedirects = maxRedirects;
        Request request(options, std::make_unique<FileSink>(target, std::move(checks)));
        return waitFor(request);
    }

    static inline directory::testing::SiteDir* s_site = nullptr;
    static inline e2e::DevServerProcess* s_server = nullptr;
    static inline QByteArray s_content;
    // Made anew for each test, but shared by the rows within one test.
    QTemporaryDir m_dir;
};

struct ResumeCase {
    const char* file;
    qint64 partBytes;  // what the .part holds before the first try
    int firstStatus;   // the first try's HTTP status (0: no complete answer)
    bool firstOk;
    qint64 partAfterFailure;   // the .part after a failed first try
    QStringList devserverSaw;  // "STATUS FAULT" per request, over both tries
};

TEST_F(FileFaults, ResumeTable) {
    // In the first drop.bin row 70000 bytes arrive before the cut; the second try asks for the
    // rest and gets a 206 without a fault. For slowdrop.bin the 150000 bytes count from the start
    // of the answer, so the .part grows from 50000 to 200000 and 45760 remain. The plain.bin part
    // already has all 245760 bytes, so its range starts past the end, and the 416 counts as
    // success.
    const ResumeCase cases[] = {
        {"ignore.bin", 100000, 200, true, 0, {"200 ignore-range"}},
        {"slow.bin", 100000, 206, true, 0, {"206 rate:4000000"}},
        {"drop.bin", 0, 200, false, 70000, {"200 drop-after:70000*1", "206 none"}},
        {"drop.bin", 0, 200, true, 0, {"200 none"}},  // its one drop is used up
        {"slowdrop.bin", 50000, 206, false, 150000 + 50000, {"206 drop-after:150000+rate:2000000*1", "206 none"}},
        {"fail500.bin", 100000, 500, false, 100000, {"500 500*1", "206 none"}},
        {"gone.bin", 100000, 404, false, 100000, {"404 404*1", "206 none"}},
        {"plain.bin", qint64(240 * 1024), 416, true, 0, {"416 none"}},
    };
    for (const ResumeCase& c : cases) {
        const QString label = QString::fromLatin1(c.file) + QStringLiteral(" from %1").arg(c.partBytes);
        const QString target = m_dir.filePath(QLatin1String(c.file));
        // drop.bin appears in two rows, so the finished file of the first would otherwise be there
        // when the second starts.
        QFile::remove(target);
        QFile::remove(target + QStringLiteral(".part"));
        // With 0 no .part is created at all, which is why the drop.bin rows expect a 200 and not a
        // 206.
        if (c.partBytes > 0)
            writeFile(target + QStringLiteral(".part"), s_content.left(c.partBytes));
        const qsizetype before = fileRequests();

        Result result = download(fileUrl(QLatin1String(c.file)), target);
        EXPECT_EQ(result.ok, c.firstOk) << label.toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.status, c.firstStatus) << label.toStdString();
        if (!c.firstOk) {
            EXPECT_FALSE(QFile::exists(target)) << label.toStdString();
            // QFileInfo reports size 0 for a file that doesn't exist, so this also catches a lost
            // .part: the failing rows all expect more than 0.
            EXPECT_EQ(QFileInfo(target + QStringLiteral(".part")).size(), c.partAfterFailure) << label.toStdString();
            // Nothing is touched between the tries, so the second one has to go on from what the
            // first left behind.
            result = download(fileUrl(QLatin1String(c.file)), target);
            EXPECT_TRUE(result.ok) << label.toStdString() << ": " << result.error.toStdString();
            // The 206 shows that the second try resumed; a fresh start would also end with the
            // right file, but with a 200.
            EXPECT_EQ(result.status, 206) << label.toStdString();
        }
        EXPECT_EQ(fileBytes(target), s_content) << label.toStdString();
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part"))) << label.toStdString();
        EXPECT_EQ(answersSince(before, c.devserverSaw.size()).join(u'|').toStdString(),
                  c.devserverSaw.join(u'|').toStdString())
            << label.toStdString();
    }
}

// A redirecting server in front of the devserver: the Range request survives each hop, and hops beyond the bound
// end the download with the .part kept.
TEST_F(FileFaults, RedirectsInFrontOfAResume) {
    // `hops` counts the redirect answers, the last of which points to the devserver. download()
    // allows 5 by default, so the rows sit well below, exactly at and just above the bound.
    const struct {
        int hops;
        bool ok;
    } cases[] = {{1, true}, {5, true}, {6, false}};
    for (const auto& c : cases) {
        const QString target = m_dir.filePath(QStringLiteral("via-redirect.bin"));
        QFile::remove(target);
        writeFile(target + QStringLiteral(".part"), s_content.left(123456));
        const QByteArray finalUrl = fileUrl(QStringLiteral("plain.bin")).toUtf8();
        HttpPeer peer([&](const PeerRequest& r) {
            // For 5 hops, /r/0 to /r/3 each name the next number and /r/4 names the devserver.
            // With 1 hop, /r/0 already does.
            const int at = r.target.mid(3).toInt();  // /r/N
            const QByteArray next = at + 1 < c.hops ? "/r/" + QByteArray::number(at + 1) : finalUrl;
            return HttpPeer::answer(302, {}, "Location: " + next + "\r\n");
        });
        const qsizetype before = fileRequests();
        const Result result = download(peer.url(QStringLiteral("/r/0")), target);
        EXPECT_EQ(result.ok, c.ok) << c.hops << " hops: " << result.error.toStdString();
        if (c.ok) {
            EXPECT_EQ(result.status, 206) << c.hops << " hops";
            EXPECT_EQ(fileBytes(target), s_content) << c.hops << " hops";
            EXPECT_EQ(answersSince(before, 1).join(u'|').toStdString(), "206 none") << c.hops << " hops";
        } else {
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_EQ(QFileInfo(target + QStringLiteral(".part")).size(), 123456);
            // With 6 hops the fifth redirect leads to /r/5, whose answer is the sixth and is not
            // followed, so the devserver's count stays as it was.
            EXPECT_EQ(fileRequests(), before) << "the devserver was reached past the bound";
        }
        ASSERT_FALSE(peer.requests().isEmpty());
        // This shows the range on the first hop; the 206 checked above shows that it was still
        // there on the last.
        EXPECT_EQ(peer.requests()[0].headers.value("range"), QByteArray("bytes=123456-")) << c.hops << " hops";
    }
}

}  // namespace
}  // namespace oru::net
