// Windows-style file masks over zip entry names.
#include "update/zip_selection.h"

namespace oru::update {
namespace {

bool matchFrom(QStringView mask, QStringView name) {
    // Iterative wildcard match with one backtrack point: linear enough for entry names.
    qsizetype m = 0, n = 0, star = -1, resume = 0;
    while (n < name.size()) {
        if (m < mask.size() && (mask[m] == u'?' || mask[m].toCaseFolded() == name[n].toCaseFolded())) {
            ++m;
            ++n;
        } else if (m < mask.size() && mask[m] == u'*') {
            star = m++;
            resume = n;
        } else if (star >= 0) {
            m = star + 1;
            n = ++resume;
        } else {
            return false;
        }
    }
    while (m < mask.size() && mask[m] == u'*')
        ++m;
    return m == mask.size();
}

bool matchesEverything(const QString& mask) {
    return mask == QLatin1String("*") || mask == QLatin1String("*.*");
}

}  // namespace

bool MatchesFileMask(const QString& mask, const QString& name) {
    if (matchesEverything(mask))
        return true;
    if (mask.endsWith(QLatin1String(".*")) && !name.contains(u'.') && matchFrom(QStringView(mask).chopped(2), name))
        return true;
    return matchFrom(mask, name);
}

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
            if (entry.directory && !(whole ? MatchesFileMask(mask, name) : matchesEverything(mask)))
                continue;
            if (MatchesFileMask(mask, whole ? name : leaf))
                return true;
        }
        return false;
    };
}

}  // namespace oru::update
