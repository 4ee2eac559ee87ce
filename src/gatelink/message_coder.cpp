// AES-128 key expansion and inverse-cipher schedule of the gate coder; the block operation comes from OpenSSL.
#include "gatelink/message_coder.h"

#include <openssl/evp.h>
#include <cstring>

#include "gatelink/gate_text.h"

namespace oru::gatelink {
namespace {

constexpr uint8_t xtime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

constexpr uint8_t gfMul(uint8_t a, uint8_t b) {
    uint8_t r = 0;
    while (b) {
        if (b & 1)
            r ^= a;
        a = xtime(a);
        b >>= 1;
    }
    return r;
}

// The S-box from its definition: multiplicative inverse in GF(2^8) (through powers of the generator 3)
// followed by the affine map.
constexpr std::array<uint8_t, 256> makeSbox() {
    std::array<uint8_t, 255> power{};
    std::array<uint8_t, 256> logarithm{};
    uint8_t p = 1;
    for (int i = 0; i < 255; ++i) {
        power[i] = p;
        logarithm[p] = static_cast<uint8_t>(i);
        p = static_cast<uint8_t>(p ^ xtime(p));
    }
    std::array<uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        const uint8_t inv = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        uint8_t s = inv;
        uint8_t r = inv;
        for (int k = 0; k < 4; ++k) {
            r = static_cast<uint8_t>((r << 1) | (r >> 7));
            s ^= r;
        }
        box[x] = static_cast<uint8_t>(s ^ 0x63);
    }
    return box;
}

constexpr std::array<uint8_t, 256> kSbox = makeSbox();
static_assert(kSbox[0x00] == 0x63 && kSbox[0x53] == 0xed && kSbox[0xff] == 0x16);

uint32_t subWord(uint32_t w) {
    return (uint32_t(kSbox[w >> 24]) << 24) | (uint32_t(kSbox[(w >> 16) & 0xff]) << 16) |
           (uint32_t(kSbox[(w >> 8) & 0xff]) << 8) | uint32_t(kSbox[w & 0xff]);
}

uint32_t rotWord(uint32_t w) {
    return (w << 8) | (w >> 24);
}

// InvMixColumns of one column held as a word (first row in the most significant byte).
uint32_t invMixColumn(uint32_t w) {
    const uint8_t a0 = w >> 24, a1 = (w >> 16) & 0xff, a2 = (w >> 8) & 0xff, a3 = w & 0xff;
    const uint8_t b0 = gfMul(a0, 14) ^ gfMul(a1, 11) ^ gfMul(a2, 13) ^ gfMul(a3, 9);
    const uint8_t b1 = gfMul(a0, 9) ^ gfMul(a1, 14) ^ gfMul(a2, 11) ^ gfMul(a3, 13);
    const uint8_t b2 = gfMul(a0, 13) ^ gfMul(a1, 9) ^ gfMul(a2, 14) ^ gfMul(a3, 11);
    const uint8_t b3 = gfMul(a0, 11) ^ gfMul(a1, 13) ^ gfMul(a2, 9) ^ gfMul(a3, 14);
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | b3;
}

// Round key `round` of a schedule as the 16 key bytes it stands for.
std::array<unsigned char, 16> roundKeyBytes(const TMessageCoder::KeySchedule& schedule, int round) {
    std::array<unsigned char, 16> out{};
    for (int i = 0; i < 4; ++i) {
        const uint32_t w = schedule[round * 4 + i];
        out[i * 4 + 0] = static_cast<unsigned char>(w >> 24);
        out[i * 4 + 1] = static_cast<unsigned char>(w >> 16);
        out[i * 4 + 2] = static_cast<unsigned char>(w >> 8);
        out[i * 4 + 3] = static_cast<unsigned char>(w);
    }
    return out;
}

QByteArray runBlocks(EVP_CIPHER_CTX* ctx, QByteArrayView input) {
    // Whole 16-byte blocks only; a trailing partial block is left out.
    const int length = static_cast<int>(input.size() / 16 * 16);
    QByteArray out(length, '\0');
    int written = 0;
    if (length > 0 && (EVP_CipherUpdate(ctx, reinterpret_cast<unsigned char*>(out.data()), &written,
                                        reinterpret_cast<const unsigned char*>(input.data()), length) != 1 ||
                       written != length))
        return QByteArray(length, '\0');
    return out;
}

}  // namespace

void TMessageCoder::CipherDeleter::operator()(EVP_CIPHER_CTX* ctx) const {
    EVP_CIPHER_CTX_free(ctx);
}

TMessageCoder::TMessageCoder(const QByteArray& password, const QByteArray& alphabet)
    : m_password(password), m_alphabet(alphabet) {
    keySetup();
}

TMessageCoder::~TMessageCoder() = default;

void TMessageCoder::setPassWord(const QByteArray& password) {
    if (password == m_password)
        return;
    m_password = password;
    keySetup();
}

void TMessageCoder::keySetup() {
    ++m_keySetups;
    unsigned char key[16] = {};
    std::memcpy(key, m_password.constData(), std::min<qsizetype>(m_password.size(), 16));

    for (int i = 0; i < 4; ++i)
        m_ecKey128[i] = (uint32_t(key[4 * i]) << 24) | (uint32_t(key[4 * i + 1]) << 16) |
                        (uint32_t(key[4 * i + 2]) << 8) | uint32_t(key[4 * i + 3]);
    uint8_t rcon = 0x01;
    for (int i = 4; i < 44; ++i) {
        uint32_t temp = m_ecKey128[i - 1];
        if (i % 4 == 0) {
            temp = subWord(rotWord(temp)) ^ (uint32_t(rcon) << 24);
            rcon = xtime(rcon);
        }
        m_ecKey128[i] = m_ecKey128[i - 4] ^ temp;
    }
    m_dcKey128 = m_ecKey128;
    for (int i = 4; i < 40; ++i)
        m_dcKey128[i] = invMixColumn(m_ecKey128[i]);

    // The cipher contexts take the cipher key, which is round key 0 of either schedule.
    const std::array<unsigned char, 16> encryptKey = roundKeyBytes(m_ecKey128, 0);
    const std::array<unsigned char, 16> decryptKey = roundKeyBytes(m_dcKey128, 0);
    m_encrypt.reset(EVP_CIPHER_CTX_new());
    m_decrypt.reset(EVP_CIPHER_CTX_new());
    EVP_CipherInit_ex(m_encrypt.get(), EVP_aes_128_ecb(), nullptr, encryptKey.data(), nullptr, 1);
    EVP_CipherInit_ex(m_decrypt.get(), EVP_aes_128_ecb(), nullptr, decryptKey.data(), nullptr, 0);
    EVP_CIPHER_CTX_set_padding(m_encrypt.get(), 0);
    EVP_CIPHER_CTX_set_padding(m_decrypt.get(), 0);
}

QByteArray TMessageCoder::encryptBlocks(QByteArrayView plain) const {
    return runBlocks(m_encrypt.get(), plain);
}

QByteArray TMessageCoder::decryptBlocks(QByteArrayView cipher) const {
    return runBlocks(m_decrypt.get(), cipher);
}

QByteArray TMessageCoder::DecodeMessage(QByteArrayView value) const {
    QByteArray bytes(kBlockBytes, '\0');
    const QByteArray decoded = GateDecodeBytes(value, m_alphabet);
    std::memcpy(bytes.data(), decoded.constData(), std::min<qsizetype>(decoded.size(), kBlockBytes));
    return decryptBlocks(bytes);
}

QByteArray TMessageCoder::EncodeMessage(QByteArrayView plain) const {
    QByteArray bytes(kBlockBytes, '\0');
    std::memcpy(bytes.data(), plain.data(), std::min<qsizetype>(plain.size(), kBlockBytes));
    return GateEncodeBytes(encryptBlocks(bytes), m_alphabet);
}

QByteArray TMessageCoder::EncodeMessage(const TDefaultMessage& message) const {
    return EncodeMessage(message.toBytes());
}

}  // namespace oru::gatelink
