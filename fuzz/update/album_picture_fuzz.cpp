// Feeds arbitrary bytes to the album picture reader as one downloaded picture.
#include <QByteArray>
#include <cstddef>
#include <cstdint>

#include "update/album_picture.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bitmap(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QByteArray piece;
    QString error;
    if (oru::update::AppendAlbumPiece(bitmap, &piece, &error) && piece.size() >= bitmap.size())
        __builtin_trap();  // a piece is always smaller than the picture carrying it
    return 0;
}
