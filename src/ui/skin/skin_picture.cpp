// Pictures stored as binary property data: a short graphic class name followed by the graphic's file bytes.
#include "ui/skin/skin_picture.h"

#include <QtEndian>
#include <algorithm>

namespace oru::ui {

QByteArray skinGraphicFormat(const QByteArray& bytes) {
    static const struct {
        const char* signature;
        int length;
        const char* format;
    } kSignatures[] = {
        {"\x89PNG\r\n\x1a\n", 8, "png"},
        {"\xFF\xD8\xFF", 3, "jpg"},
        {"GIF87a", 6, "gif"},
        {"GIF89a", 6, "gif"},
        {"\x00\x00\x01\x00", 4, "ico"},
    };
    for (const auto& s : kSignatures) {
        if (bytes.size() >= s.length && std::equal(s.signature, s.signature + s.length, bytes.constData()))
            return s.format;
    }
    // "BM" alone is short, so also ask for a header whose file size field is plausible.
    if (bytes.size() >= 14 && bytes.startsWith("BM")) {
        const quint32 fileSize = qFromLittleEndian<quint32>(bytes.constData() + 2);
        if (fileSize >= 14)
            return "bmp";
    }
    return {};
}

std::optional<SkinPicture> decodeSkinPicture(const QByteArray& binary) {
    if (binary.isEmpty())
        return std::nullopt;
    const qsizetype nameLength = quint8(binary[0]);
    if (nameLength == 0 || 1 + nameLength > binary.size())
        return std::nullopt;
    SkinPicture picture;
    picture.className = binary.mid(1, nameLength);
    const QByteArray rest = binary.mid(1 + nameLength);

    // A size word that fits what follows and is followed by a known signature wins over a signature at the start.
    if (rest.size() >= 4) {
        const quint32 size = qFromLittleEndian<quint32>(rest.constData());
        if (size > 0 && size <= quint64(rest.size() - 4)) {
            const QByteArray file = rest.mid(4, size);
            const QByteArray format = skinGraphicFormat(file);
            if (!format.isEmpty()) {
                picture.fileBytes = file;
                picture.format = format;
                return picture;
            }
        }
    }
    const QByteArray format = skinGraphicFormat(rest);
    if (format.isEmpty())
        return std::nullopt;
    picture.fileBytes = rest;
    picture.format = format;
    return picture;
}

QByteArray encodeSkinPicture(const QByteArray& className, const QByteArray& fileBytes, bool sizePrefix) {
    if (className.isEmpty() || className.size() > 255)
        return {};
    QByteArray out;
    out.reserve(1 + className.size() + 4 + fileBytes.size());
    out.append(char(className.size()));
    out.append(className);
    if (sizePrefix) {
        char size[4];
        qToLittleEndian(quint32(fileBytes.size()), size);
        out.append(size, 4);
    }
    out.append(fileBytes);
    return out;
}

}  // namespace oru::ui
