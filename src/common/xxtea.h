// XXTEA (corrected block TEA) with the launcher's length-word framing.
#pragma once

#include <QByteArray>

namespace oru::common {

// Pads to whole little-endian words, appends a word with the byte count, enciphers. Empty in, empty out.
QByteArray XxteaEncrypt(const QByteArray& plain, const QByteArray& key);
// Deciphers and checks the trailing length word; any failed check gives an empty result.
QByteArray XxteaDecrypt(const QByteArray& cipher, const QByteArray& key);

}  // namespace oru::common
