// Every download back-end against oru-devserver on 127.0.0.1: address resolution, download, MD5 check and install,
// and the ways an item fails without touching the installed file.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "update/album_picture.h"
#include "update/baidu_store_update_tool.h"
#include "update/page_fetch.h"

namespace oru::update {
namespace {

using directory::TupDownKind;
using oru::testing::readAll;
using testing::md5Of;
using testing::patternBytes;

// Runs each kind of download source against the in-process server and compares status texts,
// requests made, progress and installed files. An item is checked first, then its address is
// resolved, the file is downloaded, its digest is compared and it is installed. Failures show in
// two ways: a failed resolution or download usually only prints a failure text, while a digest
// mismatch, a refused target or a bad album picture ends the item with an error. The tests
// therefore look at both ToolRun::printed and ToolRun::error.
class Backends : public testing::BackendFixture {};

// The last text means that the download completed, not that the file was installed: a digest
// mismatch prints the same three texts and then ends with an error.
QStringList doneTexts(const QString& name) {
    return {"正在检查：" + name, "正在更新：" + name, "更新完成：" + name};
}

// Texts of a download that failed without a separate message about resolving the address.
QStringList failedTexts(const QString& name) {
    return {"正在检查：" + name, "正在更新：" + name, "更新失败：" + name};
}

TEST_F(Backends, EveryKindResolvesDownloadsVerifiesAndInstalls) {
    // 120 KiB: three album pictures, the last one partly filled.
    const QByteArray content = patternBytes(120 * 1024);
    // The folder, the space and the non-ASCII letters make every route cope with percent-encoding.
    // The slash is left unencoded when the address is built, so pkg stays a path segment.
    serve("pkg/数据 1.bin", content);
    struct Case {
        TupDownKind kind;
        const char* route;
        QStringList endpoints;
    };
    // The endpoints are the exact requests in order. A Baidu share needs one page before the file,
    // a 360 share a page and a download call, and an album its page, a detail request and then one
    // request per picture.
    const Case cases[] = {
        {TupDownKind::dkHttp, "/files/", {"files"}},
        {TupDownKind::dkBAIDUNetDisk, "/s/baidu/", {"share-baidu", "files"}},
        {TupDownKind::dt360NetDisk, "/s/360/", {"share-360", "share-360-download", "files"}},
        {TupDownKind::dkAlbum,
         "/s/album/",
         {"share-album", "album-detail", "album-picture", "album-picture", "album-picture"}},
    };
    for (const Case& c : cases) {
        // The folder name carries the enum's numeric value, so renumbering TupDownKind also
        // changes the file list expected at the end.
        const QString folder = QStringLiteral("kind%1").arg(static_cast<int>(c.kind));
        TUpdateItem item;
        item.FUPKind = c.kind;
        item.FUrl = base() + c.route + QString::fromLatin1(QUrl::toPercentEncoding("pkg/数据 1.bin", "/"));
        item.FCode = md5Of(content).toUpper();
        item.FFileName = "data.bin";
        item.FPath = "$" + folder;
        // Kept before the run because the Baidu kind overwrites the item's address.
        const QString shareUrl = item.FUrl;
        // The server's request log grows over all cases. Remembering its length lets mid(before)
        // pick out the requests of this case alone.
        const qsizetype before = endpoints().size();

        const testing::ToolRun run = download(item);
        EXPECT_TRUE(run.error.isEmpty()) << folder.toStdString() << ": " << run.error.toStdString();
        EXPECT_EQ(run.printed, doneTexts("data.bin")) << folder.toStdString();
        EXPECT_EQ(readAll(home() + "/Res/" + folder + "/data.bin"), content) << folder.toStdString();
        EXPECT_EQ(endpoints().mid(before), c.endpoints) << folder.toStdString();
        // Has to stop the test when nothing was reported, since last() needs a non-empty list.
        ASSERT_FALSE(run.progress.isEmpty());
        // Albums report progress in pictures, so they end at 3 of 3. The other kinds report bytes
        // and end at 122880 of 122880.
        if (c.kind == TupDownKind::dkAlbum)
            EXPECT_EQ(run.progress.last(), qMakePair(qint64(3), qint64(3)));
        else
            EXPECT_EQ(run.progress.last(), qMakePair(qint64(content.size()), qint64(content.size())));
        // Only the Baidu kind keeps its resolved address in the item.
        if (c.kind == TupDownKind::dkBAIDUNetDisk)
            EXPECT_TRUE(item.FUrl.startsWith(base() + "/files/pkg/")) << item.FUrl.toStdString();
        else
            EXPECT_EQ(item.FUrl, shareUrl);

        // The installed file now matches the item's digest, so the second run stops after the
        // check and prints nothing more.
        const testing::ToolRun again = download(item);
        EXPECT_EQ(again.printed, QStringList{"正在检查：data.bin"}) << "an installed file is not fetched again";
    }
    EXPECT_EQ(homeFiles(),
              QStringList({"Res/kind0/data.bin", "Res/kind1/data.bin", "Res/kind2/data.bin", "Res/kind4/data.bin"}));
}

TEST_F(Backends, UnresolvedSharePagesEndTheItemAndInstallNothing) {
    serve("plain.html", "<html>no share data here</html>");
    // Has the keys that the plain page lacks, so the attempt gets past reading the page and fails
    // at the 360 service instead.
    serve("wrong-nid.html", "{ surl : 'cGxhaW4uaHRtbA', nid : '1', }");
    struct Case {
        const char* name;
        TupDownKind kind;
        QString url;
        QStringList printed;
    };
    // A share that cannot be resolved prints one extra text before the general failure text. Plain
    // HTTP and FTP failures lack it, which is how the cases below tell the two apart.
    const QStringList unresolved = {"正在检查：f.bin", "正在更新：f.bin", "f.bin下载失败", "更新失败：f.bin"};
    const Case cases[] = {
        {"Baidu page without dlink", TupDownKind::dkBAIDUNetDisk, base() + "/files/plain.html", unresolved},
        {"Baidu page not found", TupDownKind::dkBAIDUNetDisk, base() + "/s/baidu/none.bin", unresolved},
        {"Baidu page on a closed port", TupDownKind::dkBAIDUNetDisk, "http://127.0.0.1:1/s/baidu/x", unresolved},
        {"360 page without keys", TupDownKind::dt360NetDisk, base() + "/files/plain.html", unresolved},
        {"360 service refuses the id", TupDownKind::dt360NetDisk, base() + "/files/wrong-nid.html", unresolved},
        // An album without pictures completes with an empty file, which installs nothing.
        {"album page without sign", TupDownKind::dkAlbum, base() + "/files/plain.html", doneTexts("f.bin")},
        {"album not found", TupDownKind::dkAlbum, base() + "/s/album/none.bin", doneTexts("f.bin")},
        {"FTP", TupDownKind::dkFtp, "ftp://127.0.0.1/f.bin", failedTexts("f.bin")},
        {"HTTP 404", TupDownKind::dkHttp, base() + "/files/none.bin", failedTexts("f.bin")},
    };
    for (const Case& c : cases) {
        TUpdateItem item;
        item.FUPKind = c.kind;
        item.FUrl = c.url;
        item.FFileName = "f.bin";
        const testing::ToolRun run = download(item);
        EXPECT_EQ(run.printed, c.printed) << c.name;
        // These failures are only printed. None of them ends the item with an error.
        EXPECT_TRUE(run.error.isEmpty()) << c.name;
    }
    EXPECT_TRUE(homeFiles().isEmpty()) << homeFiles().join(' ').toStdString();
}

TEST_F(Backends, ADigestMismatchKeepsTheInstalledFile) {
    serve("new.bin", "new bytes");
    // The old content does not match the code either, so the check does not skip the download.
    oru::testing::writeAll(home() + "/data.bin", "old bytes");
    TUpdateItem item;
    item.FUrl = base() + "/files/new.bin";
    item.FFileName = "data.bin";
    item.FCode = md5Of("the bytes the operator meant");
    const testing::ToolRun run = download(item);
    // The completion text is expected although nothing gets installed, because the digest is
    // compared after the download has been reported as done.
    EXPECT_EQ(run.printed, doneTexts("data.bin"));
    EXPECT_TRUE(run.error.contains("differs")) << run.error.toStdString();
    EXPECT_EQ(readAll(home() + "/data.bin"), "old bytes");
    EXPECT_EQ(homeFiles(), QStringList{"data.bin"}) << "no copy is left beside it";
}

TEST_F(Backends, AddressesThatAreNotHttpAreRefused) {
    // The file really exists and can be read, so a tool that followed a file address would produce
    // copy.txt. The failure therefore has to come from the address itself.
    oru::testing::writeAll(home() + "/secret.txt", "local secret");
    const QString local = QUrl::fromLocalFile(home() + "/secret.txt").toString();
    // In the raw string the backslashes are literal: the page holds the link as escaped JSON,
    // \"dlink\":\"...\", the form the Baidu page is searched for.
    serve("baidu-to-file.html", QString(R"(\"dlink\":\")" + local + R"(\")").toUtf8());
    serve("album.html", "{ picSign: 'local' }");
    // Stands in for the album's detail answer: the sign local from album.html becomes the last
    // part of the requested path.
    serve("picture/detail/local", QString(R"({"picture_name":"1","img_src_ac":")" + local + R"("})").toUtf8());
    struct Case {
        const char* name;
        TupDownKind kind;
        QString url;
        bool ends;  // an album picture that cannot be fetched ends the item
    };
    const Case cases[] = {
        {"file", TupDownKind::dkHttp, local, false},
        {"data", TupDownKind::dkHttp, "data:text/plain,local%20secret", false},
        {"qrc", TupDownKind::dkHttp, "qrc:/secret.txt", false},
        {"no scheme", TupDownKind::dkHttp, home() + "/secret.txt", false},
        {"share page naming a file", TupDownKind::dkBAIDUNetDisk, base() + "/files/baidu-to-file.html", false},
        {"share page given as a file", TupDownKind::dt360NetDisk, local, false},
        {"album picture naming a file", TupDownKind::dkAlbum, base() + "/files/album.html", true},
    };
    // Moves the album service below files/, so the detail request for a sign reaches the files
    // written by serve instead of the server's own album pages.
    m_settings.albumOrigin = base() + "/files";
    for (const Case& c : cases) {
        TUpdateItem item;
        item.FUPKind = c.kind;
        item.FUrl = c.url;
        item.FFileName = "copy.txt";
        const testing::ToolRun run = download(item);
        EXPECT_EQ(!run.error.isEmpty(), c.ends) << c.name;
        // An item that ends with an error has no fixed last text here, so the failure text is only
        // required of the others.
        if (!c.ends) {
            EXPECT_EQ(run.printed.last(), "更新失败：copy.txt") << c.name;
        }
        EXPECT_FALSE(QFileInfo::exists(home() + "/copy.txt")) << c.name;
    }
}

TEST_F(Backends, OversizedAnswersAreRefused) {
    // The link comes first and is valid, and x.bin is served, so only the page's size can make
    // this share fail. The spaces alone already fill the bound, and the link pushes the page past
    // it.
    QByteArray page = R"(\"dlink\":\")" + (base() + "/files/x.bin").toUtf8() + R"(\")";
    page += QByteArray(kMaxPageBytes, ' ');
    serve("big-share.html", page);
    serve("x.bin", "x");
    TUpdateItem share;
    share.FUPKind = TupDownKind::dkBAIDUNetDisk;
    share.FUrl = base() + "/files/big-share.html";
    share.FFileName = "x.bin";
    EXPECT_TRUE(download(share).printed.contains("x.bin下载失败"));

    // A picture one byte over its bound.
    QByteArray picture(kMaxAlbumPictureBytes + 1, '\0');
    // The bitmap signature keeps the picture from being refused for its first two bytes.
    picture.replace(0, 2, "BM");
    serve("big-picture.bmp", picture);
    serve("album.html", "{ picSign: 'big' }");
    serve("picture/detail/big",
          QString(R"({"picture_name":"1","img_src_ac":")" + base() + R"(/files/big-picture.bmp"})").toUtf8());
    m_settings.albumOrigin = base() + "/files";
    TUpdateItem album;
    album.FUPKind = TupDownKind::dkAlbum;
    album.FUrl = base() + "/files/album.html";
    album.FFileName = "x.bin";
    const testing::ToolRun run = download(album);
    // The error must speak of the bound, which separates a refusal by size from one by bitmap
    // content, as these zero bytes are no valid picture either.
    EXPECT_TRUE(run.error.contains("bound")) << run.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(home() + "/x.bin"));
}

TEST_F(Backends, TargetsOutsideTheHomeFolderAreRefused) {
    serve("x.bin", "x");
    // All three lead to the parent of the home folder. sub/../.. only does so once it is
    // normalised, and $../.. becomes Res/../.. after the $ is replaced, so the check has to look
    // at the final path and not at the text given.
    for (const char* path : {"..", "sub/../..", "$../.."}) {
        TUpdateItem item;
        item.FUrl = base() + "/files/x.bin";
        item.FFileName = "escaped.bin";
        item.FPath = path;
        EXPECT_TRUE(download(item).error.contains("leaves")) << path;
    }
    // As all the paths above end in the same parent folder, one look there covers every case.
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(home()).absolutePath() + "/escaped.bin"));
}

}  // namespace
}  // namespace oru::update
