// Windows-style file masks over zip entry names.
#include "update/zip_selection.h"

#include "common/file_mask.h"

namespace oru::update {

using common::MaskNamesFolder;
using common::MatchesEveryName;
using common::MatchesPathMask;

ZipExtractor::Selector SelectByFileMasks(const QStringList& masks) {
    return [masks](const ZipEntry& entry) {
        for (const QString& mask : masks) {
            // A folder is taken by a mask of its whole name or by one that matches every name, never by "*.pak".
            const bool folderByLeaf = entry.directory && !MaskNamesFolder(mask);
            if (folderByLeaf ? MatchesEveryName(mask) : MatchesPathMask(mask, entry.name))
                return true;
        }
        return false;
    };
}

}  // namespace oru::update
