// A small reader of the readable skin form: "object Name: Class" blocks with Left/Top/Width/Height (ClientWidth and
// ClientHeight for the form) and hexadecimal picture blocks.
#include "skin_layout.h"

#include <QFile>
#include <QRegularExpression>

namespace oru::e2e {
namespace {

// A picture block is the picture class name (one length byte, then the name) followed by the picture file.
QImage decodePicture(const QByteArray& hex) {
    // The hex text may hold spaces, as QByteArray::fromHex skips characters that are not hex
    // digits; an empty block gives a null image.
    const QByteArray bytes = QByteArray::fromHex(hex);
    if (bytes.isEmpty())
        return QImage();
    // The cast keeps a length byte above 127 from turning negative where char is signed. With a
    // first byte of 7, eight bytes are skipped and the picture file starts at index 8.
    const int nameLength = static_cast<unsigned char>(bytes.at(0));
    return QImage::fromData(bytes.mid(1 + nameLength));
}

}  // namespace

QList<SkinObject> ReadSkinLayout(const QString& path, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        *error = QStringLiteral("cannot read ") + path;
        return {};
    }
    // These patterns are anchored at both ends, so they rely on each line being trimmed first.
    // Nesting is not tracked: a property goes to the object opened last.
    static const QRegularExpression objectLine(QStringLiteral("^object (\\w+): (\\w+)$"));
    static const QRegularExpression numberLine(
        QStringLiteral("^(Left|Top|Width|Height|ClientWidth|ClientHeight) = (-?\\d+)$"));
    // The captures come in the order blue, green, red and are swapped below: $00FF8000 becomes red
    // 0, green 128, blue 255.
    static const QRegularExpression colourLine(
        QStringLiteral("^Color = \\$00([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})([0-9A-Fa-f]{2})$"));
    QList<SkinObject> objects;
    QByteArray hex;
    bool inPicture = false;
    for (const QByteArray& raw : file.readAll().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        // This test comes first so that hex lines are never matched as properties. The closing
        // brace may share a line with the last digits, hence the chop.
        if (inPicture) {
            hex += raw.trimmed();
            if (hex.endsWith('}')) {
                hex.chop(1);
                objects.last().picture = decodePicture(hex);
                inPicture = false;
            }
        } else if (const auto object = objectLine.match(line); object.hasMatch()) {
            objects.append({object.captured(1), object.captured(2), QRect(), QImage(), QColor()});
        } else if (objects.isEmpty()) {
            continue;
        } else if (const auto number = numberLine.match(line); number.hasMatch()) {
            // Moving keeps the size and resizing keeps the corner, so the lines may come in either
            // order: Left 10 and Width 50 always span 10 to 59.
            QRect& rect = objects.last().rect;
            const QString key = number.captured(1);
            const int value = number.captured(2).toInt();
            if (key == QLatin1String("Left"))
                rect.moveLeft(value);
            else if (key == QLatin1String("Top"))
                rect.moveTop(value);
            else if (key.endsWith(QLatin1String("Width")))
                rect.setWidth(value);
            else
                rect.setHeight(value);
        } else if (const auto colour = colourLine.match(line); colour.hasMatch()) {
            objects.last().colour = QColor(colour.captured(3).toInt(nullptr, 16), colour.captured(2).toInt(nullptr, 16),
                                           colour.captured(1).toInt(nullptr, 16));
        } else if (line == QLatin1String("Picture.Data = {")) {
            inPicture = true;
            hex.clear();
        }
    }
    if (objects.isEmpty())
        *error = QStringLiteral("no objects in ") + path;
    return objects;
}

// The first match wins when names repeat; a miss shows as an empty name.
SkinObject FindSkinObject(const QList<SkinObject>& objects, const QString& name) {
    for (const SkinObject& object : objects)
        if (object.name == name)
            return object;
    return SkinObject();
}

}  // namespace oru::e2e
