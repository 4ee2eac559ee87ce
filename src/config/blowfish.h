// The Blowfish block cipher (64-bit blocks, keys of 1 to 72 bytes), big-endian words as OpenSSL's BF_ecb_encrypt
// reads them, so stored records stay interchangeable.
#pragma once

#include <QByteArrayView>
#include <array>
#include <cstdint>

namespace oru::config {

class Blowfish {
public:
    static constexpr int kBlock = 8;

    // Bytes beyond the 72nd do not take part, as with OpenSSL. An empty key is the caller's to refuse.
    explicit Blowfish(QByteArrayView key);
    ~Blowfish();
    Blowfish(const Blowfish&) = delete;
    Blowfish& operator=(const Blowfish&) = delete;

    // One 8-byte block; `in` and `out` may be the same.
    void encrypt(const uint8_t* in, uint8_t* out) const;
    void decrypt(const uint8_t* in, uint8_t* out) const;

private:
    uint32_t f(uint32_t x) const;
    void encryptWords(uint32_t& left, uint32_t& right) const;

    std::array<uint32_t, 18> m_p;
    std::array<std::array<uint32_t, 256>, 4> m_s;
};

}  // namespace oru::config
