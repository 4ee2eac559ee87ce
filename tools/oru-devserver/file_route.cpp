// oru-devserver's static files.
#include "file_route.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace oru::devserver {

namespace {

using Header = QPair<QByteArray, QByteArray>;

// The file below `filesDir` that `name` names, or an empty string when it names none or leaves the folder.
QString confinedFile(const QString& filesDir, const QString& name) {
    // These checks work on the text alone and refuse a name before the file system is consulted.
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\'))
        return {};
    // Empty segments are refused too, so "a//b" and "a/" name nothing.
    for (const QString& segment : name.split(u'/')) {
        if (segment.isEmpty() || segment == QLatin1String(".") || segment == QLatin1String(".."))
            return {};
    }
    const QString root = QFileInfo(filesDir).canonicalFilePath();
    const QFileInfo file(QDir(filesDir).filePath(name));
    // Both paths are compared with links resolved, so a link inside the folder cannot lead out of
    // it, while a files folder that is itself a link still works. The result is empty for a
    // missing file. The added '/' keeps a sibling such as "files2" from matching "files".
    const QString real = file.canonicalFilePath();  // links resolved
    if (root.isEmpty() || real.isEmpty() || !real.startsWith(root + u'/') || !QFileInfo(real).isFile())
        return {};
    return real;
}

// first and last are both inclusive and count only when kind is Part.
struct ByteRange {
    enum class Kind { Whole, Part, Unsatisfiable } kind = Kind::Whole;
    qint64 first = 0;
    qint64 last = 0;
};

// One range of "bytes=FIRST-[LAST]" or "bytes=-SUFFIX"; anything else (several ranges, other units) is served whole.
ByteRange parseRange(const QByteArray& header, qint64 size) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\s*bytes\s*=\s*(\d*)\s*-\s*(\d*)\s*$)"));
    const QRegularExpressionMatch m = pattern.match(QString::fromLatin1(header));
    ByteRange range;
    // "bytes=-" matches the pattern with both numbers empty, so it is caught here.
    if (header.isEmpty() || !m.hasMatch() || (m.capturedLength(1) == 0 && m.capturedLength(2) == 0))
        return range;
    bool ok = true;
    if (m.capturedLength(1) == 0) {
        const qint64 suffix = m.captured(2).toLongLong(&ok);
        if (!ok)
            return range;
        if (suffix == 0 || size == 0) {
            range.kind = ByteRange::Kind::Unsatisfiable;
            return range;
        }
        range.kind = ByteRange::Kind::Part;
        // For a 1000-byte file "bytes=-200" gives 800 to 999; a suffix of 5000 is clamped to the
        // whole file, still as a Part.
        range.first = std::max<qint64>(0, size - suffix);
        range.last = size - 1;
        return range;
    }
    range.first = m.captured(1).toLongLong(&ok);
    // A number too large for 64 bits falls back to the whole file.
    if (!ok)
        return {};
    range.last = size - 1;
    if (m.capturedLength(2) > 0) {
        const qint64 last = m.captured(2).toLongLong(&ok);
        if (!ok || last < range.first)
            return {};
        // An end beyond the file is cut to its last byte: "bytes=900-5000" of 1000 bytes becomes
        // 900 to 999.
        range.last = std::min(last, size - 1);
    }
    // In an empty file each explicit start is past the end, so the range cannot be met.
    range.kind = range.first >= size ? ByteRange::Kind::Unsatisfiable : ByteRange::Kind::Part;
    return range;
}

}  // namespace

FileAnswer ServeFile(const QString& filesDir, const QString& name, const QByteArray& rangeHeader) {
    FileAnswer answer;
    const QString path = confinedFile(filesDir, name);
    QFile file(path);
    // The file is opened only to prove it readable and to take its size; it closes on return. Both
    // failures keep the default status 404.
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly)) {
        answer.body = "no such file";
        return answer;
    }
    const qint64 size = file.size();
    const ByteRange range = parseRange(rangeHeader, size);
    answer.headers.append(Header("Accept-Ranges", "bytes"));
    switch (range.kind) {
        case ByteRange::Kind::Whole:
            answer.status = 200;
            answer.path = path;
            answer.length = size;
            break;
        case ByteRange::Kind::Part:
            answer.status = 206;
            answer.path = path;
            answer.offset = range.first;
            // The ends are inclusive, hence the +1: 800 to 999 is 200 bytes.
            answer.length = range.last - range.first + 1;
            answer.headers.append(Header("Content-Range", "bytes " + QByteArray::number(range.first) + '-' +
                                                              QByteArray::number(range.last) + '/' +
                                                              QByteArray::number(size)));
            break;
        case ByteRange::Kind::Unsatisfiable:
            answer.status = 416;
            answer.headers.append(Header("Content-Range", "bytes */" + QByteArray::number(size)));
            break;
    }
    answer.headers.append(Header("Content-Type", answer.status == 416 ? "text/plain" : "application/octet-stream"));
    return answer;
}

}  // namespace oru::devserver
