// Windows-style file masks, matched without a regular expression: enumerating a folder at start-up should not pay
// for compiling one.
#include "common/file_mask.h"

namespace oru::common {
namespace {

bool matchFrom(QStringView mask, QStringView name) {
    // Iterative wildcard match with one backtrack point: linear enough for file names.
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

QString withSlashes(QString name) {
    name.replace(u'\\', u'/');
    while (name.endsWith(u'/'))
        name.chop(1);
    return name;
}

}  // namespace

bool MatchesEveryName(const QString& mask) {
    return mask == QLatin1String("*") || mask == QLatin1String("*.*");
}

bool MatchesFileMask(const QString& mask, const QString& name) {
    if (MatchesEveryName(mask))
        return true;
    if (mask.endsWith(QLatin1String(".*")) && !name.contains(u'.') && matchFrom(QStringView(mask).chopped(2), name))
        return true;
    return matchFrom(mask, name);
}

bool MaskNamesFolder(const QString& mask) {
    return mask.contains(u'/') || mask.contains(u'\\');
}

bool MatchesPathMask(const QString& mask, const QString& path) {
    const QString name = withSlashes(path);
    if (MaskNamesFolder(mask))
        return MatchesFileMask(withSlashes(mask), name);
    return MatchesFileMask(mask, name.section(u'/', -1));
}

}  // namespace oru::common
