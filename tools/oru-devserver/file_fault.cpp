// Per-file faults of oru-devserver's /files/ route.
#include "file_fault.h"

#include <QStringList>

namespace oru::devserver {

namespace {

// Reads and writes the fault syntax for single files, where several parts joined by '+' can act
// together. FileFault::parse cuts off the count, then lets each part set its own field, using this
// helper for byte numbers; zero passes the helper. toString rebuilds a text that parse accepts.
bool positiveNumber(const QString& text, qint64* value) {
    bool ok = false;
    *value = text.toLongLong(&ok);
    return ok && *value >= 0;
}

}  // namespace

bool FileFault::parse(const QString& text, FileFault* fault) {
    FileFault f;
    QString parts = text.trimmed();
    const qsizetype star = parts.indexOf(u'*');
    if (star >= 0) {
        bool ok = false;
        f.remaining = parts.mid(star + 1).toInt(&ok);
        if (!ok || f.remaining < 0)
            return false;
        parts = parts.left(star);
    }
    // A repeated setting overwrites the earlier one, so "500+404" ends as 404. "none" changes
    // nothing, while an empty part, and so an empty text, is refused.
    for (const QString& raw : parts.split(u'+')) {
        const QString part = raw.trimmed();
        if (part == QLatin1String("ignore-range")) {
            f.ignoreRange = true;
        } else if (part.startsWith(QLatin1String("drop-after:"))) {
            if (!positiveNumber(part.mid(11), &f.dropAfter))
                return false;
        } else if (part.startsWith(QLatin1String("rate:"))) {
            // Zero is refused because a rate of 0 in the field means unlimited.
            if (!positiveNumber(part.mid(5), &f.rate) || f.rate == 0)
                return false;
        } else if (part == QLatin1String("500") || part == QLatin1String("404")) {
            f.status = part.toInt();
        } else if (part != QLatin1String("none")) {
            return false;
        }
    }
    *fault = f;
    return true;
}

QString FileFault::toString() const {
    QStringList parts;
    if (ignoreRange)
        parts << QStringLiteral("ignore-range");
    // Zero is a real setting, a close before the first body byte, so only negative values mean
    // unset.
    if (dropAfter >= 0)
        parts << QStringLiteral("drop-after:%1").arg(dropAfter);
    if (rate > 0)
        parts << QStringLiteral("rate:%1").arg(rate);
    if (status != 0)
        parts << QString::number(status);
    // Parts come out in a fixed order: "rate:1048576+drop-after:65536*1" is printed as
    // "drop-after:65536+rate:1048576*1".
    const QString s = parts.isEmpty() ? QStringLiteral("none") : parts.join(u'+');
    return remaining >= 0 ? s + QStringLiteral("*%1").arg(remaining) : s;
}

}  // namespace oru::devserver
