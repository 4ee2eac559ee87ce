// AES-128 of the gate coder: key expansion, the equivalent inverse cipher's schedule and the block operations.
// Headers are two blocks per message, so a plain byte-wise cipher is plenty, and it keeps libcrypto out of a
// launcher that only talks to its gate.
#include "gatelink/message_coder.h"

#include <cstring>

#include "gatelink/gate_text.h"

namespace oru::gatelink {
namespace {

// Turns a 32-byte header block into gate text and back, running AES-128 on each 16-byte half
// independently. The substitution tables are computed at compile time from field arithmetic, whose
// base step is this doubling modulo the AES polynomial. keySetup fills both key schedules from the
// password and has to run before any block work; the constructor and setPassWord see to that.
// Encoding fills up the block, enciphers it and writes it as text, and decoding takes these steps
// in reverse.
constexpr uint8_t xtime(uint8_t x) {
    return static_cast<uint8_t>((x << 1) ^ ((x & 0x80) ? 0x1b : 0));
}

// Shift-and-add multiplication: each set bit of b adds a, doubled as often as the bit's position.
// For 0x57 times 0x13 the terms 0x57, 0xae and 0x07 xor to 0xfe.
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
        // Multiplies p by 3. As 3 is a generator, the 255 steps visit every nonzero byte once, so
        // each of them gets its logarithm.
        p = static_cast<uint8_t>(p ^ xtime(p));
    }
    std::array<uint8_t, 256> box{};
    for (int x = 0; x < 256; ++x) {
        // The inverse of 3^n is 3^(255-n). The modulo matters for x = 1, whose logarithm 0 would
        // otherwise index entry 255, one past the end. Zero has no inverse and stands for itself.
        const uint8_t inv = x == 0 ? 0 : power[(255 - logarithm[x]) % 255];
        uint8_t s = inv;
        uint8_t r = inv;
        // The affine map is the value xored with its four left rotations, then with 0x63; zero
        // therefore maps to 0x63.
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

// The S-box is a permutation, so this fills each slot exactly once.
constexpr std::array<uint8_t, 256> makeInverseSbox() {
    std::array<uint8_t, 256> inverse{};
    for (int x = 0; x < 256; ++x)
        inverse[kSbox[x]] = static_cast<uint8_t>(x);
    return inverse;
}

constexpr std::array<uint8_t, 256> kInverseSbox = makeInverseSbox();
static_assert(kInverseSbox[0x63] == 0x00 && kInverseSbox[0x16] == 0xff);

// The state as the input bytes stand: byte 4c + r is row r of column c.
using State = std::array<uint8_t, 16>;

// Takes words 4 * round to 4 * round + 3, most significant byte to row 0. Xor is its own inverse,
// so both ciphers share this step.
void addRoundKey(State& s, const TMessageCoder::KeySchedule& schedule, int round) {
    for (int c = 0; c < 4; ++c) {
        const uint32_t w = schedule[round * 4 + c];
        s[4 * c + 0] ^= static_cast<uint8_t>(w >> 24);
        s[4 * c + 1] ^= static_cast<uint8_t>(w >> 16);
        s[4 * c + 2] ^= static_cast<uint8_t>(w >> 8);
        s[4 * c + 3] ^= static_cast<uint8_t>(w);
    }
}

void substitute(State& s, const std::array<uint8_t, 256>& box) {
    for (uint8_t& b : s)
        b = box[b];
}

// Row r moves r places left (right when inverse).
void shiftRows(State& s, bool inverse) {
    // The copy is needed because the rows are overwritten in place. Adding 4 before subtracting r
    // keeps the index from going negative: column 0, row 1 reads column 3.
    const State in = s;
    for (int c = 0; c < 4; ++c)
        for (int r = 1; r < 4; ++r)
            s[4 * c + r] = in[4 * ((inverse ? c + 4 - r : c + r) % 4) + r];
}

void mixColumns(State& s) {
    for (int c = 0; c < 4; ++c) {
        uint8_t* col = &s[4 * c];
        const uint8_t a0 = col[0], a1 = col[1], a2 = col[2], a3 = col[3];
        // Saves multiplications: a0 ^ all ^ xtime(a0 ^ a1) equals 2*a0 ^ 3*a1 ^ a2 ^ a3, the first
        // row of MixColumns.
        const uint8_t all = a0 ^ a1 ^ a2 ^ a3;
        col[0] = static_cast<uint8_t>(a0 ^ all ^ xtime(a0 ^ a1));
        col[1] = static_cast<uint8_t>(a1 ^ all ^ xtime(a1 ^ a2));
        col[2] = static_cast<uint8_t>(a2 ^ all ^ xtime(a2 ^ a3));
        col[3] = static_cast<uint8_t>(a3 ^ all ^ xtime(a3 ^ a0));
    }
}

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
    // The factors 14, 11, 13, 9 invert the 2, 3, 1, 1 of mixColumns and move one place right with
    // each row.
    const uint8_t b0 = gfMul(a0, 14) ^ gfMul(a1, 11) ^ gfMul(a2, 13) ^ gfMul(a3, 9);
    const uint8_t b1 = gfMul(a0, 9) ^ gfMul(a1, 14) ^ gfMul(a2, 11) ^ gfMul(a3, 13);
    const uint8_t b2 = gfMul(a0, 13) ^ gfMul(a1, 9) ^ gfMul(a2, 14) ^ gfMul(a3, 11);
    const uint8_t b3 = gfMul(a0, 11) ^ gfMul(a1, 13) ^ gfMul(a2, 9) ^ gfMul(a3, 14);
    return (uint32_t(b0) << 24) | (uint32_t(b1) << 16) | (uint32_t(b2) << 8) | b3;
}

void invMixColumns(State& s) {
    for (int c = 0; c < 4; ++c) {
        const uint32_t column = (uint32_t(s[4 * c]) << 24) | (uint32_t(s[4 * c + 1]) << 16) |
                                (uint32_t(s[4 * c + 2]) << 8) | uint32_t(s[4 * c + 3]);
        const uint32_t mixed = invMixColumn(column);
        s[4 * c + 0] = static_cast<uint8_t>(mixed >> 24);
        s[4 * c + 1] = static_cast<uint8_t>(mixed >> 16);
        s[4 * c + 2] = static_cast<uint8_t>(mixed >> 8);
        s[4 * c + 3] = static_cast<uint8_t>(mixed);
    }
}

void encryptBlock(State& s, const TMessageCoder::KeySchedule& w) {
    addRoundKey(s, w, 0);
    for (int round = 1; round <= 10; ++round) {
        substitute(s, kSbox);
        shiftRows(s, false);
        // AES leaves the column mixing out of its last round, and decryptBlock relies on that.
        if (round < 10)
            mixColumns(s);
        addRoundKey(s, w, round);
    }
}

// The equivalent inverse cipher, on the schedule with InvMixColumns applied to rounds 1 to 9.
void decryptBlock(State& s, const TMessageCoder::KeySchedule& dw) {
    // Mixing the columns before adding the round key is valid only because the mixing is linear
    // and round keys 1 to 9 have been through it already. The plain encryption schedule would give
    // wrong blocks here.
    addRoundKey(s, dw, 10);
    for (int round = 9; round >= 0; --round) {
        substitute(s, kInverseSbox);
        shiftRows(s, true);
        if (round > 0)
            invMixColumns(s);
        addRoundKey(s, dw, round);
    }
}

// Whole 16-byte blocks only; a trailing partial block is left out.
QByteArray runBlocks(QByteArrayView input, const TMessageCoder::KeySchedule& schedule,
                     void (*operation)(State&, const TMessageCoder::KeySchedule&)) {
    const qsizetype length = input.size() / 16 * 16;
    QByteArray out(length, Qt::Uninitialized);
    State block;
    for (qsizetype at = 0; at < length; at += 16) {
        std::memcpy(block.data(), input.data() + at, 16);
        operation(block, schedule);
        std::memcpy(out.data() + at, block.data(), 16);
    }
    return out;
}

}  // namespace

TMessageCoder::TMessageCoder(const QByteArray& password, const QByteArray& alphabet)
    : m_password(password), m_alphabet(alphabet) {
    // Called directly, because setPassWord would find the password already set and return with
    // both schedules still zero.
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
    // A password shorter than 16 bytes is filled up with zeros, and bytes past the sixteenth do
    // not reach the key.
    unsigned char key[16] = {};
    std::memcpy(key, m_password.constData(), std::min<qsizetype>(m_password.size(), 16));

    for (int i = 0; i < 4; ++i)
        m_ecKey128[i] = (uint32_t(key[4 * i]) << 24) | (uint32_t(key[4 * i + 1]) << 16) |
                        (uint32_t(key[4 * i + 2]) << 8) | uint32_t(key[4 * i + 3]);
    uint8_t rcon = 0x01;
    // Four key words grow to 44, four for each of the 11 round keys. Every fourth word also gets
    // the rotation, the substitution and a round constant, which doubles from 0x01 to 0x80 and
    // then wraps to 0x1b and 0x36.
    for (int i = 4; i < 44; ++i) {
        uint32_t temp = m_ecKey128[i - 1];
        if (i % 4 == 0) {
            temp = subWord(rotWord(temp)) ^ (uint32_t(rcon) << 24);
            rcon = xtime(rcon);
        }
        m_ecKey128[i] = m_ecKey128[i - 4] ^ temp;
    }
    m_dcKey128 = m_ecKey128;
    // Words 0 to 3 and 40 to 43 stay as they are, since no column mixing stands next to the first
    // and last round keys.
    for (int i = 4; i < 40; ++i)
        m_dcKey128[i] = invMixColumn(m_ecKey128[i]);
}

QByteArray TMessageCoder::encryptBlocks(QByteArrayView plain) const {
    return runBlocks(plain, m_ecKey128, encryptBlock);
}

QByteArray TMessageCoder::decryptBlocks(QByteArrayView cipher) const {
    return runBlocks(cipher, m_dcKey128, decryptBlock);
}

QByteArray TMessageCoder::DecodeMessage(QByteArrayView value) const {
    // The buffer has a fixed size, so short text is zero-filled, long text is cut, and the result
    // is 32 bytes either way.
    QByteArray bytes(kBlockBytes, '\0');
    const QByteArray decoded = GateDecodeBytes(value, m_alphabet);
    std::memcpy(bytes.data(), decoded.constData(), std::min<qsizetype>(decoded.size(), kBlockBytes));
    return decryptBlocks(bytes);
}

QByteArray TMessageCoder::EncodeMessage(QByteArrayView plain) const {
    QByteArray bytes(kBlockBytes, '\0');
    std::memcpy(bytes.data(), plain.data(), std::min<qsizetype>(plain.size(), kBlockBytes));
    // 32 bytes make ten full groups and one of two bytes, hence 11 * 4 = 44 characters with one
    // pad at the end.
    return GateEncodeBytes(encryptBlocks(bytes), m_alphabet);
}

QByteArray TMessageCoder::EncodeMessage(const TDefaultMessage& message) const {
    return EncodeMessage(message.toBytes());
}

}  // namespace oru::gatelink
