// Writes the fuzz seeds of the download back-ends into a folder: album pictures from our picture writer, and the
// share pages and service answers oru-devserver gives for one of its files.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QUrlQuery>
#include <cstdio>

#include "album_bitmap.h"
#include "share_route.h"

using oru::devserver::AlbumBitmap;
using oru::devserver::AlbumBitmapShape;

namespace {

// Writes sample bitmaps and share service answers below the folder named by the only argument.
// main first stores four pictures made by AlbumBitmap, then builds a temporary site with one file,
// gets each page through served() and stores its body. write() creates missing parent folders and
// reports whether every byte was taken; the seed writes are chained with &&, so the first failure
// skips the rest and main returns 1.
bool write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Calls the share handler directly, so no server has to run, and keeps only the body of the
// answer.
QByteArray served(const QString& files, const QString& path, const QString& query = {}) {
    oru::devserver::FileAnswer answer;
    QString endpoint;
    oru::devserver::ServeShare(files, QStringLiteral("http://127.0.0.1:8080"), path, QUrlQuery(query), &answer,
                               &endpoint);
    return answer.body;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: update_seed_writer <folder>\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[1]);
    QByteArray piece(500, '\0');
    // The cast keeps the low byte: i = 20 gives 260, stored as 4. As 13 is odd, the pattern
    // repeats only after 256 bytes.
    for (int i = 0; i < piece.size(); ++i)
        piece[i] = static_cast<char>(i * 13);
    AlbumBitmapShape topDown;
    topDown.width = 7;
    topDown.topDown = true;
    AlbumBitmapShape shortLength;
    shortLength.width = 3;
    // Set to 5 although the piece has 500 bytes.
    shortLength.length = 5;
    bool ok = write(out + "/album_picture/bottom_up.bmp", AlbumBitmap(piece)) &&
              write(out + "/album_picture/top_down.bmp", AlbumBitmap(piece, topDown)) &&
              write(out + "/album_picture/short_length.bmp", AlbumBitmap(piece, shortLength)) &&
              write(out + "/album_picture/empty_piece.bmp", AlbumBitmap({}));

    QTemporaryDir site;
    const QString files = site.path() + "/files";
    QDir().mkpath(files + "/pkg");
    write(files + "/pkg/data.bin", QByteArray(100 * 1024, 'd'));
    // The file's path in URL-safe Base64 without padding, so it can stand in a query and in a path
    // without escaping.
    const QString sign = QString::fromLatin1(
        QByteArray("pkg/data.bin").toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    const QByteArray page360 = served(files, "/s/360/pkg/data.bin");
    // 7 is the length of the marker, so nidAt points at the first character of the value, which
    // runs up to the next quote. The 360 answer is requested with this nid, so the page has to be
    // fetched first.
    const qsizetype nidAt = page360.indexOf("nid : '") + 7;
    const QByteArray nid = page360.mid(nidAt, page360.indexOf('\'', nidAt) - nidAt);
    ok = ok && write(out + "/share_page/baidu.html", served(files, "/s/baidu/pkg/data.bin")) &&
         write(out + "/share_page/360.html", page360) &&
         write(out + "/share_page/360_answer.json",
               served(files, "/share/downloadfile", "nid=" + QString::fromLatin1(nid) + "&shorturl=" + sign)) &&
         write(out + "/share_page/album.html", served(files, "/s/album/pkg/data.bin")) &&
         write(out + "/share_page/album_detail.json", served(files, "/picture/detail/" + sign));
    if (!ok) {
        std::fprintf(stderr, "update_seed_writer: cannot write the seeds\n");
        return 1;
    }
    return 0;
}
