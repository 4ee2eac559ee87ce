// XXTEA (corrected block TEA) with the launcher's length-word framing.
#pragma once

#include <QByteArray>
#include <array>
#include <cstdint>
#include <vector>

namespace oru::common {

// Pads to whole little-endian words, appends a word with the byte count, enciphers. Empty in, empty out.
QByteArray XxteaEncrypt(const QByteArray& plain, const QByteArray& key);
// Deciphers and checks the trailing length word; any failed check gives an empty result.
QByteArray XxteaDecrypt(const QByteArray& cipher, const QByteArray& key);

// The bare block cipher over whole words (fewer than two words are left as they are).
void XxteaEncipherWords(std::vector<uint32_t>& words, const std::array<uint32_t, 4>& key);
void XxteaDecipherWords(std::vector<uint32_t>& words, const std::array<uint32_t, 4>& key);

}  // namespace oru::common
