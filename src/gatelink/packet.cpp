// Packet extraction and numbering rules of the gate link.
#include "gatelink/packet.h"

namespace oru::gatelink {

PacketSplit ExtractPacketAt(QByteArrayView buffer) {
    const qsizetype n = buffer.size();
    if (n == 0)
        return {0, {}};
    qsizetype start;  // first character after the packet's "#"
    if (n >= 2 && buffer[0] == '#') {
        start = 1;
    } else {
        const qsizetype hash = n >= 2 ? buffer.indexOf('#', 1) : -1;
        if (hash < 0) {
            // A single character or no "#": keep from the first "#" on (nothing when there is none).
            const qsizetype first = buffer.indexOf('#');
            return {first < 0 ? n : first, {}};
        }
        start = hash + 1;
    }
    const qsizetype bang = buffer.indexOf('!', start);
    if (bang < 0)
        return {start - 1, {}};  // incomplete: the rest is "#" and what follows it
    return {bang + 1, buffer.sliced(start, bang - start)};
}

ExtractedPacket ExtractPacket(QByteArrayView buffer) {
    const PacketSplit split = ExtractPacketAt(buffer);
    return {buffer.sliced(split.restStart).toByteArray(), split.content.toByteArray()};
}

PacketKind PacketKindOf(QByteArrayView content) {
    if (content.startsWith('+'))
        return PacketKind::Action;
    if (content.size() < kMessageHeaderLength)
        return PacketKind::Short;
    return PacketKind::Message;
}

QByteArray FormatPacket(uint8_t code, QByteArrayView payload) {
    QByteArray packet;
    packet.reserve(payload.size() + 5);
    packet.append('#').append(QByteArray::number(code)).append(payload).append('!');
    return packet;
}

uint8_t NextPacketCode(uint8_t code) {
    const int next = code + 1;
    return static_cast<uint8_t>(next > 9 ? 1 : next);
}

}  // namespace oru::gatelink
