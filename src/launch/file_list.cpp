// Folder enumeration with a wildcard mask.
#include "launch/file_list.h"

#include <QDir>
#include <QDirIterator>

#include "common/file_mask.h"

namespace oru::launch {

void ListFiles(QStringList& list, const QString& pattern) {
    // Without a separator both searches give -1, so cut is 0 and the whole pattern is the mask.
    const qsizetype cut = std::max(pattern.lastIndexOf(u'/'), pattern.lastIndexOf(u'\\')) + 1;
    const QString folder = pattern.left(cut);
    const QString mask = pattern.mid(cut);
    list.clear();
    if (!QFileInfo(folder.isEmpty() ? QStringLiteral(".") : folder).isDir())
        return;
    QDir dir(folder.isEmpty() ? QStringLiteral(".") : folder);
    dir.setFilter(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Unsorted);
    QDirIterator entries(dir);
    while (entries.hasNext()) {
        entries.next();
        if (common::MatchesFileMask(mask, entries.fileName()) && !entries.fileInfo().isDir())
            list.append(folder + entries.fileName());
    }
}

}  // namespace oru::launch
