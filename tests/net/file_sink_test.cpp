// FileSink against oru-devserver's /files/ route (a child process, as operators run it) and, for answers the
// devserver never gives, a scripted peer: resume, start over, 416 on a complete file, validator refusal; and the
// route's ranges and confinement.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "files_devserver.h"
#include "http_peer.h"
#include "net/byte_array_sink.h"
#include "net/file_sink.h"
#include "net/md5_validator.h"
#include "net/request.h"
#include "net/size_validator.h"
#include "net/wait_for.h"

namespace oru::net {
namespace {

using testing::HttpPeer;
using testing::PeerRequest;

// The marker keeps a missing file apart from an empty one in the comparisons below.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<missing>");
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

// Gives lower-case hex, the form passed to Md5Validator here except where a test changes the case
// on purpose.
QString md5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

// Builds a new list for each call because the sink takes the validators over. The list holds
// unique_ptrs, which can't be copied out of an initializer list, hence the separate push_back
// calls.
std::vector<std::unique_ptr<Validator>> validators(qint64 size, const QString& md5Hex) {
    std::vector<std::unique_ptr<Validator>> list;
    list.push_back(std::make_unique<SizeValidator>(size));
    list.push_back(std::make_unique<Md5Validator>(md5Hex));
    return list;
}

// The checks move from the caller into the sink and the sink into the request, so nothing of them
// is left to reuse for a second download.
Result download(const QString& url, const QString& target, std::vector<std::unique_ptr<Validator>> checks) {
    RequestOptions options;
    options.url = QUrl(url);
    Request request(options, std::make_unique<FileSink>(target, std::move(checks)));
    return waitFor(request);
}

class AgainstDevserver : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Must come before the devserver is created: the lambda below writes these 307200 bytes
        // into client.bin while FilesDevserver is being constructed.
        s_content = testing::RandomBytes(300 * 1024, 42);
        s_files = new testing::FilesDevserver([](directory::testing::SiteDir& site) {
            writeFile(QDir(site.path()).filePath(QStringLiteral("files/client.bin")), s_content);
            // Creates files/outside as a link to modlist.json one folder up. The confinement test
            // asks for it and expects a 404.
            QFile::link(QDir(site.path()).filePath(QStringLiteral("modlist.json")),
                        QDir(site.path()).filePath(QStringLiteral("files/outside")));
        });
    }
    static void TearDownTestSuite() { delete s_files; }

    static QString fileUrl(const QString& name) { return s_files->url(name); }
    static qsizetype fileRequests() { return s_files->requests(); }
    // The statuses the devserver answered /files/ requests with since `from`.
    static QList<int> statusesSince(qsizetype from, qsizetype count) {
        QList<int> out;
        for (const e2e::DevRequest& request : s_files->requestsSince(from, count))
            out << request.status;
        return out;
    }

    // The folder is new for each test, so no target or .part is carried over from another one.
    QString target() const { return QDir(m_dir.path()).filePath(QStringLiteral("client.bin")); }

    static inline testing::FilesDevserver* s_files = nullptr;
    static inline QByteArray s_content;
    QTemporaryDir m_dir;
};

TEST_F(AgainstDevserver, ResumesFromThePartWithARangeRequest) {
    // The first 100000 of 307200 bytes are in place, leaving 207200 for the 206 answer to bring.
    writeFile(target() + QStringLiteral(".part"), s_content.left(100000));
    const qsizetype before = fileRequests();
    // Upper-case hex: the digest compares case-insensitively.
    const Result result = download(fileUrl(QStringLiteral("client.bin")), target(),
                                   validators(s_content.size(), md5(s_content).toUpper()));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.status, 206);
    EXPECT_EQ(result.filePath, target());
    // The status alone would not show that the new bytes were put behind the old ones at the right
    // place; the comparison of the whole file does.
    EXPECT_EQ(fileBytes(target()), s_content);
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral(".part")));
    EXPECT_EQ(statusesSince(before, 1), QList<int>{206});
}

TEST_F(AgainstDevserver, FreshDownloadAndACompletePartAnsweredWith416) {
    // Taken once for both downloads, so the last check sees their two statuses in order.
    const qsizetype before = fileRequests();
    RequestOptions options;
    options.url = QUrl(fileUrl(QStringLiteral("client.bin")));
    // Built by hand instead of through download(), because the progress signal has to be connected
    // before the request runs.
    Request fresh(options, std::make_unique<FileSink>(target(), validators(s_content.size(), md5(s_content))));
    QList<QPair<qint64, qint64>> progress;
    QObject::connect(&fresh, &Request::progress, [&](qint64 done, qint64 total) { progress.append({done, total}); });
    Result result = waitFor(fresh);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(fileBytes(target()), s_content);
    ASSERT_FALSE(progress.isEmpty());
    // The last report must have both numbers at 307200, so a progress display ends full.
    EXPECT_EQ(progress.last(), qMakePair(qint64(s_content.size()), qint64(s_content.size())));

    // A .part that already holds the whole file: nothing is left to send, and it is committed over the old file.
    writeFile(target(), "old");
    writeFile(target() + QStringLiteral(".part"), s_content);
    result = download(fileUrl(QStringLiteral("client.bin")), target(), validators(s_content.size(), md5(s_content)));
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    // The part holds 307200 bytes, so the request starts at 307200, one past the last byte. The
    // server has nothing to send from there and answers 416, yet the result is ok because the part
    // passes both validators.
    EXPECT_EQ(result.status, 416);
    EXPECT_EQ(fileBytes(target()), s_content);
    EXPECT_FALSE(QFile::exists(target() + QStringLiteral(".part")));
    EXPECT_EQ(statusesSince(before, 2), (QList<int>{200, 416}));
}

TEST_F(AgainstDevserver, RefusingValidatorLeavesTheOldFileAndDropsThePart) {
    struct Case {
        const char* name;
        qint64 size;
        QString md5;
        // A fragment that tells which validator refused. Each row spoils one value and leaves the
        // other right, so the fragment has to match that one.
        const char* error;
    } cases[] = {
        {"wrong MD5", s_content.size(), md5("something else"), "MD5"},
        {"wrong size", s_content.size() + 1, md5(s_content), "size"},
    };
    for (const Case& c : cases) {
        // The run without a .part relies on the run before it having dropped its own, which the
        // last check of the loop confirms. The old client is written anew each time.
        for (const bool resumed : {false, true}) {
            writeFile(target(), "the old client");
            if (resumed)
                writeFile(target() + QStringLiteral(".part"), s_content.left(5000));
            const Result result = download(fileUrl(QStringLiteral("client.bin")), target(), validators(c.size, c.md5));
            EXPECT_FALSE(result.ok) << c.name;
            // The server did its part and answered in full; the refusal is made locally, and
            // `answered` keeps the two apart.
            EXPECT_TRUE(result.answered) << c.name;
            EXPECT_TRUE(result.error.contains(QLatin1String(c.error))) << c.name << ": " << result.error.toStdString();
            // The target still has its old bytes, so a download that is refused costs the user
            // nothing that worked before.
            EXPECT_EQ(fileBytes(target()), QByteArray("the old client")) << c.name;
            EXPECT_FALSE(QFile::exists(target() + QStringLiteral(".part"))) << c.name;
        }
    }
}

// Uses a ByteArraySink and sets the Range header itself, so the route is tested without the resume
// logic of FileSink.
TEST_F(AgainstDevserver, FilesRouteServesRangesAndStaysInItsFolder) {
    const qint64 size = s_content.size();
    // Ranges include both ends: 10-19 is ten bytes. `-5` asks for the last five, here 307195 to
    // 307199. A start at 307200 lies past the end and gives 416. The paths that lead out of the
    // folder, by link, by encoded dots or slashes, or as an absolute path, must look the same as a
    // missing file.
    struct Case {
        QString path;
        QByteArray range;
        int status;
        QByteArray body;
        QByteArray contentRange;
    } cases[] = {
        {QStringLiteral("client.bin"), {}, 200, s_content, {}},
        {QStringLiteral("client.bin"), "bytes=10-19", 206, s_content.mid(10, 10),
         "bytes 10-19/" + QByteArray::number(size)},
        {QStringLiteral("client.bin"), "bytes=-5", 206, s_content.right(5),
         "bytes " + QByteArray::number(size - 5) + '-' + QByteArray::number(size - 1) + '/' + QByteArray::number(size)},
        {QStringLiteral("client.bin"),
         "bytes=" + QByteArray::number(size) + '-',
         416,
         {},
         "bytes */" + QByteArray::number(size)},
        {QStringLiteral("missing.bin"), {}, 404, {}, {}},
        {QStringLiteral("outside"), {}, 404, {}, {}},  // a link out of the folder
        {QStringLiteral("..%2Fmodlist.json"), {}, 404, {}, {}},
        {QStringLiteral("%2E%2E/modlist.json"), {}, 404, {}, {}},
        {QStringLiteral("%2Fetc%2Fhostname"), {}, 404, {}, {}},
    };
    for (const Case& c : cases) {
        RequestOptions options;
        // The table's paths are already percent-encoded; strict parsing takes the URL as it is
        // written instead of trying to correct it.
        options.url = QUrl(fileUrl(c.path), QUrl::StrictMode);
        if (!c.range.isEmpty())
            options.headers.append(qMakePair(QByteArray("Range"), c.range));
        // Set explicitly because Qt otherwise offers compression on its own and unpacks the
        // answer. The bodies compared here must be the file's plain bytes.
        options.headers.append(qMakePair(QByteArray("Accept-Encoding"), QByteArray("identity")));
        // 1048576 bytes, enough for the whole 307200-byte file in the row without a range.
        auto sink = std::make_unique<ByteArraySink>(1 << 20);
        Request request(options, std::move(sink));
        const Result result = waitFor(request);
        const std::string label = (c.path + u' ' + QString::fromLatin1(c.range)).toStdString();
        EXPECT_EQ(result.status, c.status) << label;
        // For a 404 the row settles the status and leaves the body open.
        if (c.status != 404) {
            EXPECT_EQ(result.body, c.body) << label;
        }
    }
}

// Answers the devserver never gives, from a scripted peer.
TEST(FileSinkAnswers, TwoHundredStartsOverAndOddAnswersKeepOrDropThePart) {
    // Ten digits a thousand times make the 10000 bytes that the size validator is given below.
    const QByteArray content = QByteArray("0123456789").repeated(1000);
    // The 200 brings the whole file and replaces the part. The 206 starts at 10 although 100 was
    // asked for, and the 416 names 20000 bytes while the part has 100: neither fits, so the part
    // goes. The 404 says nothing about the bytes already held, so they stay for a later try.
    struct Case {
        const char* name;
        QByteArray answer;
        bool ok;
        bool partKept;  // after a failure
    } cases[] = {
        {"200 to a Range request", HttpPeer::answer(200, content), true, false},
        {"206 from elsewhere", HttpPeer::answer(206, content.mid(10), "Content-Range: bytes 10-9999/10000\r\n"), false,
         false},
        {"416 naming another size", HttpPeer::answer(416, {}, "Content-Range: bytes */20000\r\n"), false, false},
        {"404", HttpPeer::answer(404, "no"), false, true},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        const QString target = dir.filePath(QStringLiteral("f.bin"));
        // The letter X does not occur in the content, so any byte kept from this part would spoil
        // the finished file.
        writeFile(target + QStringLiteral(".part"), QByteArray(100, 'X'));
        HttpPeer peer([&](const PeerRequest&) { return c.answer; });
        const Result result = download(peer.url(QStringLiteral("/f.bin")), target, validators(10000, md5(content)));
        EXPECT_EQ(result.ok, c.ok) << c.name << ": " << result.error.toStdString();
        // One request per answer: a refused one is not followed by a second attempt within the
        // same download.
        ASSERT_EQ(peer.requests().size(), 1) << c.name;
        // The start of the range is the size of the planted .part.
        EXPECT_EQ(peer.requests()[0].headers.value("range"), QByteArray("bytes=100-")) << c.name;
        if (c.ok) {
            EXPECT_EQ(fileBytes(target), content) << c.name;
        } else {
            EXPECT_FALSE(QFile::exists(target)) << c.name;
            EXPECT_EQ(QFile::exists(target + QStringLiteral(".part")), c.partKept) << c.name;
        }
    }
}

}  // namespace
}  // namespace oru::net
