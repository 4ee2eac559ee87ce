// The piece of a file that one album picture carries: a 24-bit BMP whose pixel bytes, read from the top row down,
// hold a 32-bit little-endian length, two unused bytes and then the piece. Pictures come from outside, so every
// header value is checked against the bytes actually present.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace oru::update {

// One picture's download is refused beyond this many bytes.
inline constexpr qint64 kMaxAlbumPictureBytes = 32 * 1024 * 1024;

// Appends the picture's piece to *piece; false with *error when `bitmap` is not an uncompressed 24-bit BMP whose
// pixel rows are all present, or its length header is larger than its rows hold.
bool AppendAlbumPiece(QByteArrayView bitmap, QByteArray* piece, QString* error);

}  // namespace oru::update
