// The 12-byte message header of the login gate protocol, read and written byte for byte.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace oru::gatelink {

struct TDefaultMessage {
    static constexpr int kSize = 12;

    int32_t Recog = 0;
    uint16_t Ident = 0;
    uint16_t Param = 0;
    uint16_t Tag = 0;
    uint16_t Series = 0;

    // Reads the first 12 bytes (little-endian); missing bytes count as zero.
    static TDefaultMessage fromBytes(QByteArrayView bytes);
    QByteArray toBytes() const;

    friend bool operator==(const TDefaultMessage&, const TDefaultMessage&) = default;
};

}  // namespace oru::gatelink
