// Windows-style file masks over zip entry names.
#include "update/zip_selection.h"

#include "common/file_mask.h"

namespace oru::update {

using common::MatchesEveryName;
using common::MatchesFileMask;

ZipExtractor::Selector SelectByFileMasks(const QStringList& masks) {
    return [masks](const ZipEntry& entry) {
        QString name = entry.name;
        name.replace(u'\\', u'/');
        while (name.endsWith(u'/'))
            name.chop(1);
        const QString leaf = name.section(u'/', -1);
        for (QString mask : masks) {
            mask.replace(u'\\', u'/');
            const bool whole = mask.contains(u'/');
            if (entry.directory && !(whole ? MatchesFileMask(mask, name) : MatchesEveryName(mask)))
                continue;
            if (MatchesFileMask(mask, whole ? name : leaf))
                return true;
        }
        return false;
    };
}

}  // namespace oru::update
