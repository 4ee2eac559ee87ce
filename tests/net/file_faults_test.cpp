// Resuming downloads against oru-devserver's per-file faults (options.ini [files]): a server that ignores the range,
// drops the connection, sends slowly or fails once, and redirects in front of it — the file always ends up whole.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files_devserver.h"
#include "http_peer.h"
#include "net/file_sink.h"
#include "net/md5_validator.h"
#include "net/request.h"
#include "net/size_validator.h"
#include "net/wait_for.h"
#include "support/test_files.h"
#include "wait_until.h"

namespace oru::net {
namespace {

using oru::testing::readAll;
using oru::testing::writeAll;
using testing::HttpPeer;
using testing::PeerRequest;

// Each file carries its own fault, so the cases do not use up each other's counts.
constexpr char kFaults[] = R"([files]
ignore.bin=ignore-range
drop.bin=drop-after:70000*1
slow.bin=rate:4000000
fail500.bin=500*1
gone.bin=404*1
slowdrop.bin=rate:2000000+drop-after:150000*1
)";

class FileFaults : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_content = testing::RandomBytes(240 * 1024, 7);
        s_files = new testing::FilesDevserver([](directory::testing::SiteDir& site) {
            site.write(QStringLiteral("serverlist.json"), R"({"srvRoot": "x", "serverGroup": [], "serverData": []})");
            site.write(QStringLiteral("options.ini"), kFaults);
            for (const char* name :
                 {"plain.bin", "ignore.bin", "drop.bin", "slow.bin", "fail500.bin", "gone.bin", "slowdrop.bin"})
                writeAll(QDir(site.path()).filePath(QStringLiteral("files/") + QLatin1String(name)), s_content);
        });
    }
    static void TearDownTestSuite() { delete s_files; }

    static QString fileUrl(const QString& name) { return s_files->url(name); }
    static qsizetype fileRequests() { return s_files->requests(); }
    // What the devserver answered /files/ requests with since `from` ("STATUS FAULT"), once the last one is `last`.
    static QStringList answersSince(qsizetype from, const QString& last) {
        QStringList out;
        e2e::WaitUntil(
            [&] {
                out.clear();
                for (const e2e::DevRequest& request : s_files->requestsSince(from, 0))
                    out << QStringLiteral("%1 %2").arg(request.status).arg(request.fault);
                return !out.isEmpty() && out.last() == last;
            },
            5000);
        return out;
    }

    static Result download(const QString& url, const QString& target, int maxRedirects = 5) {
        std::vector<std::unique_ptr<Validator>> checks;
        checks.push_back(std::make_unique<SizeValidator>(s_content.size()));
        checks.push_back(std::make_unique<Md5Validator>(
            QString::fromLatin1(QCryptographicHash::hash(s_content, QCryptographicHash::Md5).toHex())));
        RequestOptions options;
        options.url = QUrl(url);
        options.maxRedirects = maxRedirects;
        Request request(options, std::make_unique<FileSink>(target, std::move(checks)));
        return waitFor(request);
    }

    static inline testing::FilesDevserver* s_files = nullptr;
    static inline QByteArray s_content;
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
        QFile::remove(target);
        QFile::remove(target + QStringLiteral(".part"));
        if (c.partBytes > 0)
            writeAll(target + QStringLiteral(".part"), s_content.left(c.partBytes));
        const qsizetype before = fileRequests();

        Result result = download(fileUrl(QLatin1String(c.file)), target);
        EXPECT_EQ(result.ok, c.firstOk) << label.toStdString() << ": " << result.error.toStdString();
        EXPECT_EQ(result.status, c.firstStatus) << label.toStdString();
        if (!c.firstOk) {
            EXPECT_FALSE(QFile::exists(target)) << label.toStdString();
            EXPECT_EQ(QFileInfo(target + QStringLiteral(".part")).size(), c.partAfterFailure) << label.toStdString();
            result = download(fileUrl(QLatin1String(c.file)), target);
            EXPECT_TRUE(result.ok) << label.toStdString() << ": " << result.error.toStdString();
            EXPECT_EQ(result.status, 206) << label.toStdString();
        }
        EXPECT_EQ(readAll(target), s_content) << label.toStdString();
        EXPECT_FALSE(QFile::exists(target + QStringLiteral(".part"))) << label.toStdString();
        // After a dropped connection Qt may send the same request once more by itself, and drop that answer.
        QStringList saw = answersSince(before, c.devserverSaw.last());
        if (!c.firstOk && saw.size() == c.devserverSaw.size() + 1)
            saw.removeAt(1);
        EXPECT_EQ(saw.join(u'|').toStdString(), c.devserverSaw.join(u'|').toStdString()) << label.toStdString();
    }
}

// A redirecting server in front of the devserver: the Range request survives each hop, and hops beyond the bound
// end the download with the .part kept.
TEST_F(FileFaults, RedirectsInFrontOfAResume) {
    const struct {
        int hops;
        bool ok;
    } cases[] = {{1, true}, {5, true}, {6, false}};
    for (const auto& c : cases) {
        const QString target = m_dir.filePath(QStringLiteral("via-redirect.bin"));
        QFile::remove(target);
        writeAll(target + QStringLiteral(".part"), s_content.left(123456));
        const QByteArray finalUrl = fileUrl(QStringLiteral("plain.bin")).toUtf8();
        HttpPeer peer([&](const PeerRequest& r) {
            const int at = r.target.mid(3).toInt();  // /r/N
            const QByteArray next = at + 1 < c.hops ? "/r/" + QByteArray::number(at + 1) : finalUrl;
            return HttpPeer::answer(302, {}, "Location: " + next + "\r\n");
        });
        const qsizetype before = fileRequests();
        const Result result = download(peer.url(QStringLiteral("/r/0")), target);
        EXPECT_EQ(result.ok, c.ok) << c.hops << " hops: " << result.error.toStdString();
        if (c.ok) {
            EXPECT_EQ(result.status, 206) << c.hops << " hops";
            EXPECT_EQ(readAll(target), s_content) << c.hops << " hops";
            EXPECT_EQ(answersSince(before, "206 none").join(u'|').toStdString(), "206 none") << c.hops << " hops";
        } else {
            EXPECT_FALSE(QFile::exists(target));
            EXPECT_EQ(QFileInfo(target + QStringLiteral(".part")).size(), 123456);
            EXPECT_EQ(fileRequests(), before) << "the devserver was reached past the bound";
        }
        ASSERT_FALSE(peer.requests().isEmpty());
        EXPECT_EQ(peer.requests()[0].headers.value("range"), QByteArray("bytes=123456-")) << c.hops << " hops";
    }
}

}  // namespace
}  // namespace oru::net
