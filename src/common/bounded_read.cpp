#include "common/bounded_read.h"

#include <algorithm>
#include <vector>

namespace oru::common {

namespace {
constexpr qint64 kPiece = 64 * 1024;
}

QByteArray ReadBounded(QIODevice& device, qint64 maxBytes) {
    QByteArray out;
    if (maxBytes <= 0)
        return out;
    if (!device.isSequential()) {
        // A file's size is known: one allocation of what it holds (growing past the reservation only if it grows).
        const qint64 left = device.size() - device.pos();
        if (left > 0)
            out.reserve(static_cast<qsizetype>(std::min(left, maxBytes)));
    }
    std::vector<char> piece(static_cast<size_t>(std::min(kPiece, maxBytes)));
    while (out.size() < maxBytes) {
        const qint64 want = std::min<qint64>(maxBytes - out.size(), static_cast<qint64>(piece.size()));
        const qint64 got = device.read(piece.data(), want);
        if (got <= 0)
            break;
        out.append(piece.data(), static_cast<qsizetype>(got));
    }
    return out;
}

}  // namespace oru::common
