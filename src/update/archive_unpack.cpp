// Unpacks a downloaded archive with the RAR component.
#include "update/archive_unpack.h"

#include <QDir>
#include <QFile>

#include "update/t_rar.h"
#include "update/zip_extractor.h"

namespace oru::update {

namespace {

// Picks the unpacker by the archive's first four bytes, not by its name: zip signatures go to
// ZipExtractor, and everything else, including a file that cannot be read, goes to TRAR. Both
// routes extract into the folder, collect entry names and report failure as false with a text in
// *error. On the RAR route, callbacks gather the names and the first error code.
bool isZip(const QString& archive) {
    QFile file(archive);
    const QByteArray magic = file.open(QIODevice::ReadOnly) ? file.read(4) : QByteArray();
    // The second signature is the end record, with which a zip without entries begins.
    return magic == QByteArrayLiteral("PK\x03\x04") || magic == QByteArrayLiteral("PK\x05\x06");
}

bool unpackZip(const QString& archive, const QString& folder, QStringList* names, QString* error) {
    ZipExtractor zip;
    if (!zip.list(archive) || !zip.extract(archive, folder)) {
        *error = zip.errorText();
        return false;
    }
    // Names are added only after extraction has succeeded, so a failed zip adds none.
    for (const ZipEntry& entry : zip.directory().entries)
        names->append(QString::fromUtf8(confinedEntryPath(entry)));
    return true;
}

}  // namespace

bool UnpackArchive(const QString& archive,
                   const QString& rarLibrary,
                   const QString& folder,
                   QStringList* names,
                   QString* error) {
    if (isZip(archive))
        return unpackZip(archive, folder, names, error);
    TRAR rar;
    rar.DllName = rarLibrary;
    QString failure;
    rar.OnError = [&failure](int code, TRAROperation operation) {
        // Keeps the first error, so later ones cannot overwrite it in the message.
        if (failure.isEmpty())
            failure = QStringLiteral("RAR error %1 in operation %2").arg(code).arg(static_cast<int>(operation));
    };
    // Entry names get forward slashes: "dir\a.txt" is listed as "dir/a.txt".
    rar.OnListFile = [names](const TRARFileItem& item) { names->append(QString(item.FileNameW).replace(u'\\', u'/')); };
    if (!rar.OpenFile(archive)) {
        *error = QStringLiteral("cannot open the archive %1: %2")
                     .arg(archive, failure.isEmpty() ? QStringLiteral("unreadable") : failure);
        return false;
    }
    // If the folder cannot be made, extraction is not tried and the message falls back to
    // "extraction failed".
    if (!QDir().mkpath(folder) || !rar.Extract(folder, true)) {
        *error = QStringLiteral("cannot extract the archive %1: %2")
                     .arg(archive, failure.isEmpty() ? QStringLiteral("extraction failed") : failure);
        return false;
    }
    return true;
}

bool IsConfinedName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return false;
    // Whole parts are compared, so "a/../b" is refused while "a..b/c" and "a//b" pass.
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QStringLiteral(".")) && !parts.contains(QStringLiteral(".."));
}

}  // namespace oru::update
