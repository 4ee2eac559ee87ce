// One installer package against a scripted HTTP peer on 127.0.0.1: fresh download, resume (206), a server that
// ignores the range (200), a complete file (416), a dropped connection resumed by the next attempt, redirects; and
// the attempt rule shared by downloads and unpacks.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "http_peer.h"
#include "support/test_files.h"
#include "update/t_down_load_file.h"

namespace oru::update {
namespace {

using net::testing::HttpPeer;
using net::testing::PeerRequest;

QByteArray content() {
    return testing::noiseBytes(200 * 1024, 7);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

qint64 rangeStart(const PeerRequest& request) {
    const QByteArray range = request.headers.value("range");
    if (!range.startsWith("bytes="))
        return -1;
    return range.mid(6, range.indexOf('-') - 6).toLongLong();
}

// A file server that honours Range as servers do.
QByteArray serve(const PeerRequest& request, const QByteArray& file) {
    const qint64 from = rangeStart(request);
    if (from < 0)
        return HttpPeer::answer(200, file);
    if (from >= file.size())
        return HttpPeer::answer(416, "", "Content-Range: bytes */" + QByteArray::number(file.size()) + "\r\n");
    return HttpPeer::answer(206, file.mid(from),
                            "Content-Range: bytes " + QByteArray::number(from) + '-' +
                                QByteArray::number(file.size() - 1) + '/' + QByteArray::number(file.size()) + "\r\n");
}

enum class Peer { Honours, IgnoresRange, DropsFirstAnswer, Redirects };

struct Case {
    const char* name;
    int partBytes;  // -1: no partial file
    Peer peer;
    int attempts;        // DownLoad calls, each on a new item as a new start would make
    QList<int> ranges;   // the Range start of every request (-1 none)
    bool finished;
    int redirects = 0;  // Peer::Redirects: how many hops lead to the file
};

class PackageDownload : public ::testing::TestWithParam<Case> {};

TEST_P(PackageDownload, EndsWithTheWholeFileAndCountsWhatWasThere) {
    const Case& c = GetParam();
    const QByteArray file = content();
    int served = 0;
    HttpPeer peer([&](const PeerRequest& request) -> std::optional<QByteArray> {
        ++served;
        switch (c.peer) {
            case Peer::Honours:
                break;
            case Peer::IgnoresRange:
                return HttpPeer::answer(200, file);
            case Peer::DropsFirstAnswer:
                if (served == 1) {  // announces the whole file, sends 50000 bytes, closes
                    return "HTTP/1.1 200 OK\r\nConnection: close\r\nContent-Length: " +
                           QByteArray::number(file.size()) + "\r\n\r\n" + file.left(50000);
                }
                break;
            case Peer::Redirects: {
                // On one kept-alive connection, as servers redirect; a close after each answer makes Qt send
                // requests again on its own.
                const int hop = request.target.startsWith("/hop") ? request.target.mid(4).toInt() : 0;
                if (hop < c.redirects)
                    return "HTTP/1.1 302 Found\r\nLocation: /hop" + QByteArray::number(hop + 1) +
                           "\r\nContent-Length: 0\r\n\r\n";
                return "HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(file.size()) + "\r\n\r\n" + file;
            }
        }
        return serve(request, file);
    });
    peer.setKeepAlive(c.peer == Peer::Redirects);
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("mod_dedo.zip"));
    if (c.partBytes >= 0)
        writeFile(package + QStringLiteral(".part"), file.left(c.partBytes));

    QList<QByteArray> unpacked;
    TDownLoadFile::Tools tools;
    tools.unzip = [&](const UnzipJob& job) {
        unpacked << readFile(job.archive);
        return true;
    };
    std::unique_ptr<TDownLoadFile> item;
    for (int attempt = 0; attempt < c.attempts; ++attempt) {
        item = std::make_unique<TDownLoadFile>();
        item->FileType = TFileType::ftZip;
        item->FullName = package;
        item->FilePath = dir.path();
        item->Url = peer.url(QStringLiteral("/mod_dedo.zip"));
        item->DownLoad(tools);
    }
    QList<int> ranges;
    for (const PeerRequest& request : peer.requests())
        ranges << int(rangeStart(request));
    // Qt may send a request whose connection closed early once more by itself.
    if (c.peer == Peer::DropsFirstAnswer && ranges.size() == 3 && ranges[1] == -1)
        ranges.removeAt(1);
    if (!c.ranges.isEmpty())  // empty: how many requests Qt makes before it gives up is its own business
        EXPECT_EQ(ranges, c.ranges);
    EXPECT_EQ(item->Finish(), c.finished);
    if (!c.finished) {
        EXPECT_FALSE(QFile::exists(package));
        EXPECT_TRUE(unpacked.isEmpty());
        return;
    }
    EXPECT_EQ(readFile(package), file);
    EXPECT_FALSE(QFile::exists(package + QStringLiteral(".part")));
    ASSERT_EQ(unpacked.size(), 1);
    EXPECT_EQ(unpacked[0], file) << "the unpack saw the whole package";
    EXPECT_EQ(item->DownLoadCount(), 1);
    EXPECT_EQ(item->Step(), TDownLoadStep::dUnZipFile);
}

INSTANTIATE_TEST_SUITE_P(
    Cases,
    PackageDownload,
    ::testing::Values(Case{"fresh", -1, Peer::Honours, 1, {-1}, true},
                      Case{"resumed206", 60000, Peer::Honours, 1, {60000}, true},
                      Case{"rangeIgnored200", 60000, Peer::IgnoresRange, 1, {60000}, true},
                      Case{"complete416", 200 * 1024, Peer::Honours, 1, {200 * 1024}, true},
                      Case{"droppedThenResumed", -1, Peer::DropsFirstAnswer, 2, {-1, 50000}, true},
                      Case{"redirected", -1, Peer::Redirects, 1, {}, true, 2},
                      Case{"sixRedirects", -1, Peer::Redirects, 1, {}, false, 6}),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

// Progress while a resumed answer arrives counts the bytes already in the partial file.
TEST(PackageDownloadProgress, StartsFromThePartialFile) {
    const QByteArray file = content();
    HttpPeer peer([&](const PeerRequest& request) -> std::optional<QByteArray> { return serve(request, file); });
    QTemporaryDir dir;
    const QString package = dir.filePath(QStringLiteral("p.zip"));
    writeFile(package + QStringLiteral(".part"), file.left(150000));
    TDownLoadFile item;
    item.FullName = package;
    item.Url = peer.url(QStringLiteral("/p.zip"));
    item.FileType = TFileType::ftBase;  // no unpack: the counts stay those of the download
    item.DownLoad({});
    ASSERT_TRUE(item.DownFinish());
    EXPECT_EQ(item.WorkCountMax(), file.size());
    EXPECT_EQ(item.WorkCountCur(), file.size());
    EXPECT_FALSE(item.Finish()) << "only zip items are unpacked and finished";
}

// Two attempts in all: a download and a failed unpack leave one more unpack; a second failure ends the item.
TEST(PackageAttempts, ADownloadAndTwoUnpacksAtMost) {
    const QByteArray file = content();
    HttpPeer peer([&](const PeerRequest& request) -> std::optional<QByteArray> { return serve(request, file); });
    QTemporaryDir dir;
    const struct {
        QList<bool> unpackResults;
        int unpacks;
        bool finished;
    } cases[] = {
        {{false, true}, 2, true},
        {{false, false, true}, 2, false},
    };
    for (const auto& c : cases) {
        QFile::remove(dir.filePath(QStringLiteral("a.zip")));
        int unpacks = 0;
        int repairs = 0;
        TDownLoadFile::Tools tools;
        tools.unzip = [&](const UnzipJob&) { return c.unpackResults.value(unpacks++); };
        tools.modifyExeFileName = [&](const QString&) { ++repairs; };
        TDownLoadFile item;
        item.FileType = TFileType::ftZip;
        item.FullName = dir.filePath(QStringLiteral("a.zip"));
        item.Url = peer.url(QStringLiteral("/a.zip"));
        item.DownLoad(tools);
        EXPECT_EQ(unpacks, c.unpacks);
        EXPECT_EQ(item.Finish(), c.finished);
        EXPECT_EQ(repairs, c.finished ? 1 : 0) << "names are repaired after a successful unpack only";
        EXPECT_EQ(item.DownLoadCount(), 2);
    }
}

// An error answer ends the item at once: no second download and no unpack.
TEST(PackageAttempts, AnErrorAnswerEndsTheItem) {
    for (const int status : {404, 500, 401}) {
        HttpPeer peer([&](const PeerRequest&) -> std::optional<QByteArray> { return HttpPeer::answer(status, "no"); });
        QTemporaryDir dir;
        bool unpacked = false;
        TDownLoadFile::Tools tools;
        tools.unzip = [&](const UnzipJob&) { return unpacked = true; };
        TDownLoadFile item;
        item.FileType = TFileType::ftZip;
        item.FullName = dir.filePath(QStringLiteral("a.zip"));
        item.Url = peer.url(QStringLiteral("/a.zip"));
        item.DownLoad(tools);
        EXPECT_EQ(peer.requests().size(), 1) << status;
        EXPECT_FALSE(item.DownFinish()) << status;
        EXPECT_FALSE(unpacked) << status;
        EXPECT_FALSE(QFile::exists(item.FullName)) << status;
    }
}

}  // namespace
}  // namespace oru::update
