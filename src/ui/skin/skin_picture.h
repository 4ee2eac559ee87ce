// Pictures stored as binary property data: a short graphic class name followed by the graphic's file bytes.
#pragma once

#include <QByteArray>
#include <optional>

namespace oru::ui {

struct SkinPicture {
    QByteArray className;  // e.g. "TPngImage", "TBitmap"
    QByteArray fileBytes;  // a complete graphic file
    QByteArray format;  // "png", "bmp", "jpg", "gif" or "ico"
};

// The file format whose signature starts bytes ("png", "bmp", "jpg", "gif", "ico"), or empty.
QByteArray skinGraphicFormat(const QByteArray& bytes);

// Recognises the graphic by its own signature, right behind the class name or behind a 4-byte size that some
// classes put first (the size then bounds the file bytes). nullopt for an empty or unrecognised graphic.
std::optional<SkinPicture> decodeSkinPicture(const QByteArray& binary);

// The binary data for a picture; with sizePrefix the 4-byte size goes before the file bytes. Empty when the class
// name is empty or longer than 255 bytes.
QByteArray encodeSkinPicture(const QByteArray& className, const QByteArray& fileBytes, bool sizePrefix);

}  // namespace oru::ui
