// The packages lie just before the trailer, the 32-bit one first; the search mirrors a folder-by-folder walk.
#include "launch/first_aid.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <algorithm>

#include "config/launcher_file.h"

namespace oru::launch {

namespace {

constexpr char kToolName[] = "SuperKillller.exe";

bool savePackage(const QString& launcherPath, int64_t offset, int64_t size, const QString& target) {
    QFile launcher(launcherPath);
    if (!launcher.open(QIODevice::ReadOnly) || !launcher.seek(offset))
        return false;
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    int64_t left = size;
    while (left > 0) {
        const QByteArray chunk = launcher.read(std::min<int64_t>(left, 1 << 20));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            out.cancelWriting();
            return false;
        }
        left -= chunk.size();
    }
    return out.commit();
}

// A folder entry is searched inside first and only then tested by its own name; a match ends this folder.
void searchFolder(const QString& folder, const std::function<void(const QString&, const QString&)>& start, int depth) {
    // In name order without regard to case, as Windows folders list, so the one match per folder is the same on
    // every file system; names that differ only in case keep a fixed order too.
    QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Unsorted);
    std::sort(entries.begin(), entries.end(), [](const QFileInfo& a, const QFileInfo& b) {
        const int folded = a.fileName().compare(b.fileName(), Qt::CaseInsensitive);
        return folded != 0 ? folded < 0 : a.fileName() < b.fileName();
    });
    for (const QFileInfo& entry : entries) {
        if (entry.isDir() && !entry.isSymLink() && depth < 64)
            searchFolder(entry.filePath(), start, depth + 1);
        if (entry.fileName().compare(QLatin1String(kToolName), Qt::CaseInsensitive) == 0) {
            start(entry.filePath(), folder);
            return;
        }
    }
}

}  // namespace

QString FirstAidPackageName(bool is64) {
    return is64 ? QStringLiteral("360compkill_64.zip") : QStringLiteral("360compkill_32.zip");
}

QString FirstAidFolderName(bool is64) {
    return is64 ? QStringLiteral("360compkill_64") : QStringLiteral("360compkill_32");
}

bool Put360File(const QString& launcherPath, const QString& launcherFolder, bool is64) {
    config::LauncherLayout layout;
    if (!config::ReadLauncherLayout(launcherPath, &layout))
        return false;
    if (is64 && layout.trailer.Package64Size > 0) {
        return savePackage(launcherPath, layout.package64Offset, layout.trailer.Package64Size,
                           launcherFolder + FirstAidPackageName(true));
    }
    if (layout.trailer.Package32Size > 0) {
        return savePackage(launcherPath, layout.package32Offset, layout.trailer.Package32Size,
                           launcherFolder + FirstAidPackageName(false));
    }
    return false;
}

void SearchFirstAidTool(const QString& folder,
                        const std::function<void(const QString& program, const QString& workingFolder)>& start) {
    if (QFileInfo(folder).isDir())
        searchFolder(QDir::cleanPath(folder), start, 0);
}

QString FirstAidFailedText(int errorCode) {
    return QStringLiteral("急救箱拉起失败 %1").arg(errorCode);
}

}  // namespace oru::launch
