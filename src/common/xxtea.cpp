// XXTEA (corrected block TEA) with the launcher's length-word framing.
#include "common/xxtea.h"

#include <array>
#include <cstdint>
#include <vector>

namespace oru::common {

namespace {

constexpr uint32_t kDelta = 0x9E3779B9;

// Packs bytes low byte first and leaves the missing high bytes of the last word zero: 5 bytes give
// 2 words, the second holding only the fifth byte.
std::vector<uint32_t> toWords(const QByteArray& bytes) {
    std::vector<uint32_t> words((static_cast<size_t>(bytes.size()) + 3) / 4, 0);
    for (qsizetype i = 0; i < bytes.size(); ++i)
        words[static_cast<size_t>(i / 4)] |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[i])) << (8 * (i % 4));
    return words;
}

QByteArray fromWords(const std::vector<uint32_t>& words) {
    QByteArray bytes(static_cast<qsizetype>(words.size() * 4), Qt::Uninitialized);
    for (size_t i = 0; i < words.size(); ++i)
        for (int b = 0; b < 4; ++b)
            bytes[static_cast<qsizetype>(i * 4 + b)] = static_cast<char>((words[i] >> (8 * b)) & 0xFF);
    return bytes;
}

// Bytes past the 16th are ignored and a shorter key is filled with zeros: 6 bytes set k[0] and the
// low half of k[1].
std::array<uint32_t, 4> keyWords(const QByteArray& key) {
    std::array<uint32_t, 4> k{};
    const auto words = toWords(key.left(16));
    for (size_t i = 0; i < words.size() && i < 4; ++i)
        k[i] = words[i];
    return k;
}

// Both directions must mix identically, so they share this. The key word depends on position and
// round: p = 5 with e = 2 gives 1 ^ 2, so k[3].
inline uint32_t mx(uint32_t sum, uint32_t y, uint32_t z, uint32_t p, uint32_t e, const std::array<uint32_t, 4>& k) {
    return (((z >> 5) ^ (y << 2)) + ((y >> 3) ^ (z << 4))) ^ ((sum ^ y) + (k[(p & 3) ^ e] ^ z));
}

void encipher(std::vector<uint32_t>& v, const std::array<uint32_t, 4>& k) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    if (n < 2)
        return;
    // Short blocks get more rounds: 3 words take 6 + 17 = 23, and 53 or more take 6.
    uint32_t rounds = 6 + 52 / n;
    uint32_t sum = 0;
    uint32_t z = v[n - 1];
    do {
        sum += kDelta;
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = 0;
        for (; p < n - 1; ++p) {
            const uint32_t y = v[p + 1];
            z = v[p] += mx(sum, y, z, p, e, k);
        }
        // The last word's right neighbour is the first, already changed in this round; p has
        // reached n - 1, as mx() needs.
        const uint32_t y = v[0];
        z = v[n - 1] += mx(sum, y, z, p, e, k);
    } while (--rounds);
}

void decipher(std::vector<uint32_t>& v, const std::array<uint32_t, 4>& k) {
    const uint32_t n = static_cast<uint32_t>(v.size());
    if (n < 2)
        return;
    uint32_t rounds = 6 + 52 / n;
    // Starts from the sum encipher() ended with, wrapped to 32 bits, and undoes rounds and words
    // in reverse order.
    uint32_t sum = rounds * kDelta;
    uint32_t y = v[0];
    do {
        const uint32_t e = (sum >> 2) & 3;
        uint32_t p = n - 1;
        for (; p > 0; --p) {
            const uint32_t z = v[p - 1];
            y = v[p] -= mx(sum, y, z, p, e, k);
        }
        const uint32_t z = v[n - 1];
        y = v[0] -= mx(sum, y, z, p, e, k);
        sum -= kDelta;
    } while (--rounds);
}

}  // namespace

void XxteaEncipherWords(std::vector<uint32_t>& words, const std::array<uint32_t, 4>& key) {
    encipher(words, key);
}

void XxteaDecipherWords(std::vector<uint32_t>& words, const std::array<uint32_t, 4>& key) {
    decipher(words, key);
}

QByteArray XxteaEncrypt(const QByteArray& plain, const QByteArray& key) {
    if (plain.isEmpty())
        return {};
    auto words = toWords(plain);
    // Makes at least two words, so even one byte is enciphered, and records how much of the last
    // data word is padding.
    words.push_back(static_cast<uint32_t>(plain.size()));
    encipher(words, keyWords(key));
    return fromWords(words);
}

QByteArray XxteaDecrypt(const QByteArray& cipher, const QByteArray& key) {
    if (cipher.isEmpty())
        return {};
    auto words = toWords(cipher);
    decipher(words, keyWords(key));  // a single word stays as it is and fails the length test below
    const int64_t total = static_cast<int64_t>(words.size()) * 4;
    // Widened to 64 bits so that a garbled length stays positive and total - 7 can go below zero.
    // 3 words are 12 bytes, 4 of them the length, so 5 to 8 are accepted.
    const int64_t count = words.back();
    if (count < total - 7 || count > total - 4)
        return {};
    return fromWords(words).left(static_cast<qsizetype>(count));
}

}  // namespace oru::common
