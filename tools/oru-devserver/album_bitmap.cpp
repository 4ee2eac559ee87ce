// Album pictures as the album back-end reads them.
#include "album_bitmap.h"

#include <QtEndian>
#include <algorithm>

namespace oru::devserver {

namespace {

void put32(QByteArray& out, qsizetype at, quint32 value) {
    qToLittleEndian(value, out.data() + at);
}

void put16(QByteArray& out, qsizetype at, quint16 value) {
    qToLittleEndian(value, out.data() + at);
}

}  // namespace

QByteArray AlbumBitmap(QByteArrayView piece, const AlbumBitmapShape& shape) {
    // At least two pixels make a row of 6 bytes, so the length and the two unused bytes fit into
    // the first row.
    const qsizetype width = std::max(2, shape.width);
    const qsizetype rowBytes = 3 * width;
    // BMP rows are padded to a multiple of four: 129 pixels take 387 bytes, stored as 388. The
    // padding carries no data.
    const qsizetype stride = (rowBytes + 3) / 4 * 4;
    // Rounded up: 1000 bytes at width 128 make 1006 with the header, so 3 rows of 384.
    const qsizetype rows = std::max<qsizetype>(1, (6 + piece.size() + rowBytes - 1) / rowBytes);

    QByteArray stream(rows * rowBytes, '\0');
    // A length set in the shape changes the header alone; the rows still follow the piece.
    put32(stream, 0, static_cast<quint32>(shape.length >= 0 ? shape.length : piece.size()));
    std::copy(piece.begin(), piece.end(), stream.begin() + 6);

    // The 14-byte file header plus the 40-byte info header.
    constexpr qsizetype kOffset = 54;
    QByteArray out(kOffset + stride * rows, '\0');
    out[0] = 'B';
    out[1] = 'M';
    put32(out, 2, static_cast<quint32>(out.size()));
    put32(out, 10, kOffset);
    put32(out, 14, 40);
    put32(out, 18, static_cast<quint32>(width));
    put32(out, 22, static_cast<quint32>(shape.topDown ? -rows : rows));
    put16(out, 26, 1);
    put16(out, 28, 24);
    put32(out, 34, static_cast<quint32>(stride * rows));
    put32(out, 38, 2835);
    put32(out, 42, 2835);
    for (qsizetype r = 0; r < rows; ++r) {
        // Bottom-up storage puts the top row last: of 3 rows, row 0 goes to place 2.
        const qsizetype stored = shape.topDown ? r : rows - 1 - r;
        std::copy_n(stream.constData() + r * rowBytes, rowBytes, out.data() + kOffset + stored * stride);
    }
    return out;
}

}  // namespace oru::devserver
