// Encoder and tolerant decoder of the gate text alphabet.
#include "gatelink/gate_text.h"

#include <array>

namespace oru::gatelink {
namespace {

// Converts bytes to and from gate text, four symbols for every three bytes, over an alphabet the
// caller passes with each call. The encoder indexes that alphabet directly, while the decoder
// first inverts it into a 256-entry table and then reads the text group by group. The text
// variants only add a UTF-8 conversion around the byte functions. No state is kept between calls.
constexpr char kPad = '=';
// Symbol values run from 0 to 63, so -1 cannot collide with one.
constexpr qint8 kNoValue = -1;

std::array<qint8, 256> decodeTable(QByteArrayView alphabet) {
    std::array<qint8, 256> table;
    table.fill(kNoValue);
    const qsizetype n = std::min<qsizetype>(alphabet.size(), 64);
    for (qsizetype i = 0; i < n; ++i)
        table[static_cast<unsigned char>(alphabet[i])] = static_cast<qint8>(i);
    return table;
}

}  // namespace

QByteArray GateEncodeBytes(QByteArrayView bytes, QByteArrayView alphabet) {
    // A six-bit index reaches 63, so a shorter alphabet would be read past its end.
    if (alphabet.size() < 64)
        return {};
    const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
    const qsizetype n = bytes.size();
    QByteArray out;
    out.reserve((n + 2) / 3 * 4);
    qsizetype i = 0;
    for (; i + 3 <= n; i += 3) {
        // The bytes 4D 61 6E give the indices 19, 22, 5 and 46.
        out.append(alphabet[in[i] >> 2]);
        out.append(alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)]);
        out.append(alphabet[((in[i + 1] & 15) << 2) | (in[i + 2] >> 6)]);
        out.append(alphabet[in[i + 2] & 63]);
    }
    // Two leftover bytes fill three symbols and one leftover byte fills two; the unused low bits
    // of the last symbol are zero.
    if (n - i == 2) {
        out.append(alphabet[in[i] >> 2]);
        out.append(alphabet[((in[i] & 3) << 4) | (in[i + 1] >> 4)]);
        out.append(alphabet[(in[i + 1] & 15) << 2]);
        out.append(kPad);
    } else if (n - i == 1) {
        out.append(alphabet[in[i] >> 2]);
        out.append(alphabet[(in[i] & 3) << 4]);
        out.append(kPad);
        out.append(kPad);
    }
    return out;
}

QByteArray GateDecodeBytes(QByteArrayView text, QByteArrayView alphabet, bool* ok) {
    const std::array<qint8, 256> table = decodeTable(alphabet);
    bool valid = true;
    // A pad in the first or second place of a group also comes through here, so it is judged like
    // any other character.
    auto value = [&](char c) -> unsigned {
        const qint8 v = table[static_cast<unsigned char>(c)];
        if (v == kNoValue) {
            valid = false;
            return 0;
        }
        return static_cast<unsigned>(v);
    };

    QByteArray out;
    out.reserve(text.size() / 4 * 3 + 3);
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n) {
        // One line-break character at a group start is skipped; the group starts right after it.
        if (text[i] == '\r' || text[i] == '\n') {
            // A line break that ends the text stops the loop without clearing the validity flag.
            if (++i == n)
                break;
        }
        // A short last group reads as if padded, but the text was not well formed.
        char group[4] = {kPad, kPad, kPad, kPad};
        const qsizetype available = std::min<qsizetype>(4, n - i);
        for (qsizetype k = 0; k < available; ++k)
            group[k] = text[i + k];
        if (available < 4)
            valid = false;
        i += available;
        // One symbol carries only six bits, too few for a byte, so nothing is appended.
        if (available == 1)
            break;

        const unsigned a = value(group[0]);
        const unsigned b = value(group[1]);
        // The casts keep the low eight bits. Indices 19, 22, 5 and 46 give back 4D, 61 and 6E.
        out.append(static_cast<char>((a << 2) | ((b >> 4) & 3)));
        // A pad here ends the group after one byte, but not the text: the loop goes on with the
        // next group.
        if (group[2] == kPad)
            continue;
        const unsigned c = value(group[2]);
        out.append(static_cast<char>((b << 4) | ((c >> 2) & 15)));
        if (group[3] == kPad)
            continue;
        const unsigned d = value(group[3]);
        out.append(static_cast<char>((c << 6) | (d & 63)));
    }
    if (ok)
        *ok = valid;
    return out;
}

QByteArray GateEncodeText(const QString& text, QByteArrayView alphabet) {
    return GateEncodeBytes(text.toUtf8(), alphabet);
}

QString GateDecodeText(QByteArrayView text, QByteArrayView alphabet, bool* ok) {
    return QString::fromUtf8(GateDecodeBytes(text, alphabet, ok));
}

}  // namespace oru::gatelink
