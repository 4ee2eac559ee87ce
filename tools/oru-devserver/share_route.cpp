// oru-devserver's share pages.
#include "share_route.h"

#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <QtEndian>

#include "album_bitmap.h"

namespace oru::devserver {

namespace {

using Header = QPair<QByteArray, QByteArray>;

// 67108864 bytes. The album page, its detail list and its pictures test a file against this same
// bound, so a page is not handed out for a file whose pictures would then be refused.
constexpr qint64 kMaxAlbumFile = 64 * 1024 * 1024;

FileAnswer reply(int status, const QByteArray& body, const QByteArray& type) {
    FileAnswer answer;
    answer.status = status;
    answer.body = body;
    answer.headers.append(Header("Content-Type", type));
    return answer;
}

FileAnswer html(const QString& text) {
    return reply(200, text.toUtf8(), "text/html; charset=utf-8");
}

FileAnswer notFound() {
    return reply(404, "no such file", "text/plain");
}

// The size of files/REL (through the file route, which keeps names inside the folder); -1 when there is none.
qint64 fileSize(const QString& filesDir, const QString& rel) {
    const FileAnswer probe = ServeFile(filesDir, rel, "bytes=0-0");
    for (const auto& [name, value] : probe.headers) {
        if (name == "Content-Range" && (probe.status == 206 || probe.status == 416))
            return value.mid(value.lastIndexOf('/') + 1).toLongLong();
    }
    return -1;
}

// REL as a key of the share services (picture sign, short address), and back.
QString keyOf(const QString& rel) {
    // The URL alphabet without padding holds no slash, plus or equals sign, so a key fits in one
    // path segment and needs no escaping in a query or script string. "a/b" becomes "YS9i".
    return QString::fromLatin1(rel.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

QString relOf(const QString& key) {
    // Strict decoding turns a key with a foreign character into no result instead of a shortened
    // name. A bad key and an empty key both end as an empty string, which callers must test before
    // they ask for a file.
    const auto decoded = QByteArray::fromBase64Encoding(
        key.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::AbortOnBase64DecodingErrors);
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

QString nidOf(const QString& rel) {
    // The id is the first four digest bytes read as one unsigned number, so 00 00 01 02 gives
    // "258". It depends on the name alone: download360 can compute it again and compare, with no
    // table of ids kept between requests.
    const QByteArray md5 = QCryptographicHash::hash(rel.toUtf8(), QCryptographicHash::Md5);
    return QString::number(qFromBigEndian<quint32>(md5.constData()));
}

// baseUrl/files/REL with its slashes escaped as a JSON text writes them.
QString escapedFileUrl(const QString& baseUrl, const QString& rel) {
    // Percent encoding has to come before the slash escaping, or the added backslashes would be
    // encoded too. Slashes are exempt from it so that folders stay folders: "dir/a b.zip" ends as
    // "dir\/a%20b.zip".
    QString url = baseUrl + QStringLiteral("/files/") + QString::fromLatin1(QUrl::toPercentEncoding(rel, "/"));
    return url.replace(u'/', QLatin1String("\\/"));
}

FileAnswer baiduPage(const QString& filesDir, const QString& baseUrl, const QString& rel) {
    if (fileSize(filesDir, rel) < 0)
        return notFound();
    // The file list is a JSON text inside a script string, so its own escapes are escaped once more.
    QString link = escapedFileUrl(baseUrl, rel).replace(QLatin1String("\\/"), QLatin1String("\\\\/"));
    // Added after the escaping, which is fine because neither the parameter name nor the decimal
    // id contains a slash.
    link += QStringLiteral("?fid=") + nidOf(rel);
    // Both values go into one arg call, which fills the places in a single pass. With chained
    // calls a "%2" in the file name, or a "%20" in the link, could be taken for a place of its
    // own.
    return html(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>%1 - share</title></head>"
                               "<body><script>yunData.setData(\"{\\\"file_list\\\":[{\\\"server_filename\\\":"
                               "\\\"%1\\\",\\\"dlink\\\":\\\"%2\\\"}]}\");</script></body></html>")
                    .arg(rel.section(u'/', -1).toHtmlEscaped(), link));
}

FileAnswer page360(const QString& filesDir, const QString& rel) {
    if (fileSize(filesDir, rel) < 0)
        return notFound();
    // surl and nid are what download360 expects back as shorturl and nid. The key holds the whole
    // relative path, while the name shows only its last part.
    return html(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>\n"
                               "var rootFileList = { surl : '%1', nid : '%2', name : '%3' };\n"
                               "</script></body></html>")
                    .arg(keyOf(rel), nidOf(rel), rel.section(u'/', -1).toHtmlEscaped()));
}

FileAnswer download360(const QString& filesDir, const QString& baseUrl, const QUrlQuery& query) {
    const QString rel = relOf(query.queryItemValue(QStringLiteral("shorturl")));
    // The tests run from cheap to costly, and the file is looked up only when the id matches the
    // decoded name. A bad key, a wrong id and a missing file get the same JSON answer.
    if (rel.isEmpty() || query.queryItemValue(QStringLiteral("nid")) != nidOf(rel) || fileSize(filesDir, rel) < 0)
        return reply(404, "{\"errno\":404}", "application/json");
    return reply(
        200,
        QStringLiteral("{\"errno\":0,\"data\":{\"downloadurl\":\"%1\"}}").arg(escapedFileUrl(baseUrl, rel)).toUtf8(),
        "application/json");
}

FileAnswer albumPage(const QString& filesDir, const QString& rel) {
    const qint64 size = fileSize(filesDir, rel);
    if (size < 0 || size > kMaxAlbumFile)
        return notFound();
    return html(QStringLiteral("<!DOCTYPE html><html><head><meta charset=\"utf-8\"></head><body><script>\n"
                               "var albumData = { albumName: '%1', picSign: '%2' };\n</script></body></html>")
                    .arg(rel.section(u'/', -1).toHtmlEscaped(), keyOf(rel)));
}

// Rounds up, with at least one piece so that an empty file still has a picture. 49152 bytes make 1
// piece, 49153 make 2, and a file at the album limit makes 1366.
qint64 pieceCount(qint64 size) {
    return std::max<qint64>(1, (size + kAlbumPieceBytes - 1) / kAlbumPieceBytes);
}

FileAnswer albumDetail(const QString& filesDir, const QString& baseUrl, const QString& sign) {
    const QString rel = relOf(sign);
    // A key that does not decode skips the lookup and takes the same -1 as a missing file, so the
    // next test covers both.
    const qint64 size = rel.isEmpty() ? -1 : fileSize(filesDir, rel);
    if (size < 0 || size > kMaxAlbumFile)
        return reply(404, "{\"errno\":404}", "application/json");
    // Listed last piece first: only the names give the order.
    QStringList pictures;
    // The names are padded to five digits so that sorting them as text sorts them by number: piece
    // 12 is "p00012". The highest possible index, 1365, fits that width.
    for (qint64 k = pieceCount(size) - 1; k >= 0; --k) {
        QString address = baseUrl + QStringLiteral("/album/pic/%1/%2").arg(sign).arg(k);
        address.replace(u'/', QLatin1String("\\/"));
        pictures.append(QStringLiteral("{\"pid\":%1,\"picture_name\":\"p%2\",\"img_src_ac\":\"%3\"}")
                            .arg(k)
                            .arg(k, 5, 10, QLatin1Char('0'))
                            .arg(address));
    }
    return reply(200, QStringLiteral("{\"errno\":0,\"data\":{\"pic_list\":[%1]}}").arg(pictures.join(u',')).toUtf8(),
                 "application/json");
}

FileAnswer albumPicture(const QString& filesDir, const QString& sign, const QString& index) {
    const QString rel = relOf(sign);
    const qint64 size = rel.isEmpty() ? -1 : fileSize(filesDir, rel);
    bool ok = false;
    const qint64 k = index.toLongLong(&ok);
    // The index is the text after the first slash of the route's rest, so an empty one or "1/2"
    // fails the number test. The upper limit comes from the same pieceCount that albumDetail lists
    // from, so the two must keep using it together.
    if (size < 0 || size > kMaxAlbumFile || !ok || k < 0 || k >= pieceCount(size))
        return notFound();
    QByteArray piece;
    if (size > 0) {
        // Both ends of the range are inclusive, hence the -1. For a file of 100000 bytes, piece 2
        // runs from 98304 to 99999 and carries 1696 bytes. An empty file skips this block, as it
        // has no byte to name.
        const qint64 first = k * kAlbumPieceBytes;
        const qint64 last = std::min(size, first + kAlbumPieceBytes) - 1;
        // The file route leaves the stretch for the caller to stream; a picture needs it in memory.
        const FileAnswer stretch =
            ServeFile(filesDir, rel, "bytes=" + QByteArray::number(first) + '-' + QByteArray::number(last));
        QFile file(stretch.path);
        if (stretch.status != 206 || !file.open(QIODevice::ReadOnly) || !file.seek(stretch.offset))
            return notFound();
        piece = file.read(stretch.length);
        // A short read, for instance when the file shrank after the range was worked out, must not
        // become a picture that silently carries fewer bytes.
        if (piece.size() != stretch.length)
            return notFound();
    }
    AlbumBitmapShape shape;
    shape.topDown = k % 2 == 1;  // both row orders occur in one album
    return reply(200, AlbumBitmap(piece, shape), "image/bmp");
}

}  // namespace

// Picks the handler from the path and returns whether a route matched, not whether the file was
// found: a 404 from a handler still returns true. On false, *answer and *endpoint are left
// untouched.
bool ServeShare(const QString& filesDir,
                const QString& baseUrl,
                const QString& path,
                const QUrlQuery& query,
                FileAnswer* answer,
                QString* endpoint) {
    // Writes the remainder only on a match, so a failed test leaves `rest` as it was for the next
    // branch.
    const auto below = [&path](const char* prefix, QString* rest) {
        if (!path.startsWith(QLatin1String(prefix)))
            return false;
        *rest = path.mid(static_cast<qsizetype>(qstrlen(prefix)));
        return true;
    };
    QString rest;
    if (below("/s/baidu/", &rest)) {
        *endpoint = QStringLiteral("share-baidu");
        *answer = baiduPage(filesDir, baseUrl, rest);
    } else if (below("/s/360/", &rest)) {
        *endpoint = QStringLiteral("share-360");
        *answer = page360(filesDir, rest);
    } else if (path == QLatin1String("/share/downloadfile")) {
        *endpoint = QStringLiteral("share-360-download");
        *answer = download360(filesDir, baseUrl, query);
    } else if (below("/s/album/", &rest)) {
        *endpoint = QStringLiteral("share-album");
        *answer = albumPage(filesDir, rest);
    } else if (below("/picture/detail/", &rest)) {
        *endpoint = QStringLiteral("album-detail");
        *answer = albumDetail(filesDir, baseUrl, rest);
    } else if (below("/album/pic/", &rest)) {
        *endpoint = QStringLiteral("album-picture");
        *answer = albumPicture(filesDir, rest.section(u'/', 0, 0), rest.section(u'/', 1));
    } else {
        return false;
    }
    return true;
}

}  // namespace oru::devserver
