/*
 * Turns a key into a table of subkeys and substitution boxes and uses it to encipher single 8-byte
 * blocks. The constructor starts from fixed tables, folds the key into m_p and then replaces both
 * tables with the cipher's own output. After that the schedule is only read, until the destructor
 * clears it, and encrypt() and decrypt() walk the same m_p in opposite directions.
 */
#include "config/blowfish.h"

#include <algorithm>
#include <cstring>

namespace oru::config {
namespace {

#include "config/blowfish_tables.inc"

// The 18 words of m_p take 4 key bytes each, 72 in all.
constexpr int kMaxKeyBytes = 72;

uint32_t readWord(const uint8_t* in) {
    return (uint32_t(in[0]) << 24) | (uint32_t(in[1]) << 16) | (uint32_t(in[2]) << 8) | uint32_t(in[3]);
}

void writeWord(uint32_t w, uint8_t* out) {
    out[0] = static_cast<uint8_t>(w >> 24);
    out[1] = static_cast<uint8_t>(w >> 16);
    out[2] = static_cast<uint8_t>(w >> 8);
    out[3] = static_cast<uint8_t>(w);
}

}  // namespace

Blowfish::Blowfish(QByteArrayView key) {
    std::copy(std::begin(kInitialP), std::end(kInitialP), m_p.begin());
    for (int box = 0; box < 4; ++box)
        std::copy(std::begin(kInitialS[box]), std::end(kInitialS[box]), m_s[box].begin());

    const auto length = static_cast<int>(std::min<qsizetype>(key.size(), kMaxKeyBytes));
    if (length > 0) {
        const auto* bytes = reinterpret_cast<const uint8_t*>(key.data());
        int at = 0;
        for (uint32_t& p : m_p) {
            uint32_t word = 0;
            for (int i = 0; i < 4; ++i) {
                word = (word << 8) | bytes[at];
                // The key repeats as often as needed: abc yields the words abca, bcab, cabc.
                at = (at + 1) % length;
            }
            p ^= word;
        }
    }
    uint32_t left = 0, right = 0;
    // Each call already uses the entries replaced before it, and left and right carry on into the
    // boxes, so the order of these loops must not change.
    for (size_t i = 0; i < m_p.size(); i += 2) {
        encryptWords(left, right);
        m_p[i] = left;
        m_p[i + 1] = right;
    }
    for (auto& box : m_s)
        for (size_t i = 0; i < box.size(); i += 2) {
            encryptWords(left, right);
            box[i] = left;
            box[i + 1] = right;
        }
}

Blowfish::~Blowfish() {
    // The schedule is derived from a password: do not leave it behind in freed memory.
    volatile uint32_t* p = m_p.data();
    // Writes through a volatile pointer are kept by the compiler although nothing reads them
    // afterwards.
    for (size_t i = 0; i < m_p.size(); ++i)
        p[i] = 0;
    for (auto& box : m_s) {
        volatile uint32_t* s = box.data();
        for (size_t i = 0; i < box.size(); ++i)
            s[i] = 0;
    }
}

uint32_t Blowfish::f(uint32_t x) const {
    return ((m_s[0][x >> 24] + m_s[1][(x >> 16) & 0xff]) ^ m_s[2][(x >> 8) & 0xff]) + m_s[3][x & 0xff];
}

void Blowfish::encryptWords(uint32_t& left, uint32_t& right) const {
    uint32_t l = left, r = right;
    for (int i = 0; i < 16; i += 2) {
        l ^= m_p[i];
        r ^= f(l);
        r ^= m_p[i + 1];
        l ^= f(r);
    }
    l ^= m_p[16];
    r ^= m_p[17];
    // The rounds take turns on l and r instead of swapping them, so the halves cross over here.
    left = r;
    right = l;
}

void Blowfish::encrypt(const uint8_t* in, uint8_t* out) const {
    uint32_t left = readWord(in), right = readWord(in + 4);
    encryptWords(left, right);
    writeWord(left, out);
    writeWord(right, out + 4);
}

void Blowfish::decrypt(const uint8_t* in, uint8_t* out) const {
    uint32_t l = readWord(in), r = readWord(in + 4);
    for (int i = 17; i > 1; i -= 2) {
        l ^= m_p[i];
        r ^= f(l);
        r ^= m_p[i - 1];
        l ^= f(r);
    }
    l ^= m_p[1];
    r ^= m_p[0];
    writeWord(r, out);
    writeWord(l, out + 4);
}

}  // namespace oru::config
