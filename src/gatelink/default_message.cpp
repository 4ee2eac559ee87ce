// Little-endian reading and writing of the gate message header.
#include "gatelink/default_message.h"

#include <QtEndian>
#include <cstring>

namespace oru::gatelink {

// Converts the message header between its struct and its 12 little-endian bytes, with the same
// fixed offsets in both directions, so a header written by toBytes reads back equal.
TDefaultMessage TDefaultMessage::fromBytes(QByteArrayView bytes) {
    unsigned char raw[kSize] = {};
    // Six bytes fill Recog and Ident and leave the rest 0; bytes after the twelfth are ignored.
    std::memcpy(raw, bytes.data(), std::min<qsizetype>(bytes.size(), kSize));
    TDefaultMessage m;
    m.Recog = qFromLittleEndian<int32_t>(raw + 0);
    m.Ident = qFromLittleEndian<uint16_t>(raw + 4);
    m.Param = qFromLittleEndian<uint16_t>(raw + 6);
    m.Tag = qFromLittleEndian<uint16_t>(raw + 8);
    m.Series = qFromLittleEndian<uint16_t>(raw + 10);
    return m;
}

QByteArray TDefaultMessage::toBytes() const {
    QByteArray out(kSize, '\0');
    auto* raw = reinterpret_cast<unsigned char*>(out.data());
    // Recog is signed: -2 is written as FE FF FF FF.
    qToLittleEndian<int32_t>(Recog, raw + 0);
    qToLittleEndian<uint16_t>(Ident, raw + 4);
    qToLittleEndian<uint16_t>(Param, raw + 6);
    qToLittleEndian<uint16_t>(Tag, raw + 8);
    qToLittleEndian<uint16_t>(Series, raw + 10);
    return out;
}

}  // namespace oru::gatelink
