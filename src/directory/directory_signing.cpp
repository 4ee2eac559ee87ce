// The time value and the MD5 signatures that the directory service expects on its URLs.
#include "directory/directory_signing.h"

#include <QTimeZone>

#include "common/hashing.h"

namespace oru::directory {

// Builds the signed query strings: the path is cut out of the URL, stripped of its fixed parts,
// then hashed with the key and the time. The same time text goes into the hash and the query, so
// the two agree.
int32_t DirectoryTime(const QDateTime& localNow) {
    // The date and time are relabelled as UTC, not converted: a local 1970-01-01 08:00 gives 28800
    // - 28800 = 0.
    const QDateTime asUtc(localNow.date(), localNow.time(), QTimeZone::utc());
    const qint64 seconds = asUtc.toSecsSinceEpoch() - 28800;
    // Going through unsigned types wraps a value beyond 32 bits instead of saturating it.
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint64_t>(seconds)));
}

int32_t DirectoryTime() {
    return DirectoryTime(QDateTime::currentDateTime());
}

QString UrlPathAndDocument(const QString& url) {
    qsizetype start = 0;
    const qsizetype scheme = url.indexOf(QLatin1String("://"));
    if (scheme >= 0)
        start = scheme + 3;
    // The host ends at the first "/", "?" or "#"; only a "/" starts a path.
    qsizetype i = start;
    while (i < url.size() && url[i] != u'/' && url[i] != u'?' && url[i] != u'#')
        ++i;
    // A host followed directly by "?" or "#", or by nothing, has no path and gives an empty text.
    if (i >= url.size() || url[i] != u'/')
        return QString();
    qsizetype end = i;
    while (end < url.size() && url[end] != u'?' && url[end] != u'#')
        ++end;
    return url.mid(i, end - i);
}

QString DirectoryDataValue(const QString& url, const QString& prefix) {
    QString data = UrlPathAndDocument(url);
    // With the mod list prefix, "/gsl/auth/mod_list_auth/gsl/main/a.json" first becomes
    // "/gsl/main/a.json" and then, below, "a.json".
    if (!prefix.isEmpty()) {
        const qsizetype at = data.indexOf(prefix, 0, Qt::CaseSensitive);
        if (at >= 0)
            data.remove(at, prefix.size());
    }
    static const QString kMain = QStringLiteral("/gsl/main/");
    const qsizetype at = data.indexOf(kMain, 0, Qt::CaseSensitive);
    if (at >= 0)
        data.remove(at, kMain.size());
    return data;
}

QString SignDirectoryUrl(const QString& url, const QString& prefix, const QString& apiKey, int32_t time) {
    const QString t = QString::number(time);
    const QString sign = oru::common::MD5Hex(QStringLiteral("data=") + DirectoryDataValue(url, prefix) +
                                             QStringLiteral("&key=") + apiKey + QStringLiteral("&time=") + t);
    return url + QStringLiteral("?time=") + t + QStringLiteral("&sign=") + sign;
}

QString GatewayRequestUrl(const QString& gatewayUrl, const QString& apiKey, int32_t time) {
    const QString t = QString::number(time);
    const QString sign = oru::common::MD5Hex(QStringLiteral("key=") + apiKey + QStringLiteral("&time=") + t);
    return gatewayUrl + QStringLiteral("?time=") + t + QStringLiteral("&sign=") + sign +
           QStringLiteral("&type=getaway");
}

}  // namespace oru::directory
