// Part-wise integer comparison of version texts.
#include "launch/version_text.h"

#include <QStringList>

namespace oru::launch {

namespace {

qint64 partValue(const QString& part) {
    bool ok = false;
    const int value = part.toInt(&ok);
    // Empty, non-numeric and out-of-range parts become -1 and so sort below 0; two such parts, as
    // in "1.x" and "1.y", compare equal.
    return ok ? value : -1;
}

}  // namespace

int CompareVersionText(const QString& a, const QString& b) {
    const QStringList partsA = a.split(u'.');
    const QStringList partsB = b.split(u'.');
    if (partsA.size() != partsB.size())
        return -2;
    // The first differing part decides: 23.10.0 against 23.9.5 compares 10 with 9 and returns 1.
    for (qsizetype i = 0; i < partsA.size(); ++i) {
        const qint64 left = partValue(partsA[i]);
        const qint64 right = partValue(partsB[i]);
        if (left != right)
            return left > right ? 1 : -1;
    }
    return 0;
}

}  // namespace oru::launch
