// Unpacks a downloaded archive with the RAR component.
#include "update/archive_unpack.h"

#include <QDir>

#include "update/t_rar.h"

namespace oru::update {

bool UnpackArchive(const QString& archive,
                   const QString& rarLibrary,
                   const QString& folder,
                   QStringList* names,
                   QString* error) {
    TRAR rar;
    rar.DllName = rarLibrary;
    QString failure;
    rar.OnError = [&failure](int code, TRAROperation operation) {
        if (failure.isEmpty())
            failure = QStringLiteral("RAR error %1 in operation %2").arg(code).arg(static_cast<int>(operation));
    };
    rar.OnListFile = [names](const TRARFileItem& item) { names->append(QString(item.FileNameW).replace(u'\\', u'/')); };
    if (!rar.OpenFile(archive)) {
        *error = QStringLiteral("cannot open the archive %1: %2")
                     .arg(archive, failure.isEmpty() ? QStringLiteral("unreadable") : failure);
        return false;
    }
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
    const QStringList parts = name.split(u'/', Qt::SkipEmptyParts);
    return !parts.isEmpty() && !parts.contains(QStringLiteral(".")) && !parts.contains(QStringLiteral(".."));
}

}  // namespace oru::update
