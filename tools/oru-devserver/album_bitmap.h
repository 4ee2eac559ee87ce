// Album pictures as the album back-end reads them: a 24-bit BMP whose pixel bytes, from the top row down, hold a
// 32-bit little-endian length, two unused bytes and a piece of a file. oru-devserver serves files this way; tests
// and fuzz seeds use the same writer.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace oru::devserver {

struct AlbumBitmapShape {
    int width = 128;       // pixels per row; at least 2
    bool topDown = false;  // rows stored from the top (negative height) instead of from the bottom
    qint64 length = -1;    // the length header; -1: the piece's own length
};

// A picture carrying `piece` in as few rows as it needs.
QByteArray AlbumBitmap(QByteArrayView piece, const AlbumBitmapShape& shape = {});

}  // namespace oru::devserver
