// Packet framing of the gate link: "#" + number + payload + "!" out, "#" ... "!" in, and the kinds of content.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <cstdint>

namespace oru::gatelink {

// Result of taking the first complete packet off a receive buffer. The rest is always a suffix of the buffer,
// so it is given as the offset where it starts; `content` views into the buffer.
struct PacketSplit {
    qsizetype restStart = 0;
    QByteArrayView content;
    bool hasContent() const { return !content.isEmpty(); }
};

PacketSplit ExtractPacketAt(QByteArrayView buffer);

// The same as (rest, content) texts.
struct ExtractedPacket {
    QByteArray rest;
    QByteArray content;
};
ExtractedPacket ExtractPacket(QByteArrayView buffer);

enum class PacketKind {
    Action,   // starts with "+"
    Message,  // 44 characters of encoded header, then the encoded body
    Short,    // fewer than 44 characters: carries no message
};

constexpr qsizetype kMessageHeaderLength = 44;

PacketKind PacketKindOf(QByteArrayView content);

// "#" + code in decimal + payload + "!".
QByteArray FormatPacket(uint8_t code, QByteArrayView payload);
// The packet number after `code`: 0, 1, ..., 9, then 1 again.
uint8_t NextPacketCode(uint8_t code);

}  // namespace oru::gatelink
