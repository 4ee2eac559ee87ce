// Names and version rules of the client package installer.
#include "update/package_versions.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

namespace oru::update {

QString FullPackageName(bool client25D) {
    return client25D ? QStringLiteral("hyOru3D.zip") : QStringLiteral("mod_dedo.zip");
}

QString FirstAidVersionFileName(bool is64) {
    return is64 ? QStringLiteral("mod_360version_64.txt") : QStringLiteral("mod_360version_32.txt");
}

QString FirstAidPackageFileName(bool is64) {
    return is64 ? QStringLiteral("360compkill_64.zip") : QStringLiteral("360compkill_32.zip");
}

QString FirstAidUnpackFolderName(bool is64) {
    return is64 ? QStringLiteral("360compkill_64") : QStringLiteral("360compkill_32");
}

// An empty local version means nothing is known to be installed, so even an empty remote asks for
// an update. With a local version present, an empty remote has no part to compare and gives false.
bool CheckVersionNeedUpate(const QString& local, const QString& remote) {
    if (local.isEmpty())
        return true;
    const QStringList localParts = local.split(u'.');
    const QStringList remoteParts = remote.split(u'.');
    for (qsizetype i = 0; i < remoteParts.size(); ++i) {
        if (remoteParts[i].isEmpty())
            continue;
        // toLongLong gives 0 for anything that is not a number, as the rule wants.
        const qint64 r = remoteParts[i].toLongLong();
        // Parts missing from local count as 0: "1.2" against "1.2.1" compares 0 with 1 and needs
        // an update, while "1.2" against "1.2.0" does not.
        const qint64 l = i < localParts.size() ? localParts[i].toLongLong() : 0;
        if (l < r)
            return true;
    }
    return false;
}

std::optional<QString> VersionOf(const QByteArray& versionFile) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(versionFile, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue value = document.object().value(QStringLiteral("version"));
    // toString() gives empty text for a JSON number, so numbers are formatted here; 3 becomes "3".
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    // A missing or non-text member yields empty text, not std::nullopt, which is kept for bytes
    // that are no JSON object.
    return value.toString();
}

}  // namespace oru::update
