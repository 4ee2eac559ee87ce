// The launcher's password codec on the Blowfish block operation.
#include "config/password_codec.h"

#include <QCryptographicHash>
#include <QRandomGenerator>
#include <cstring>

#include "common/base64.h"
#include "config/blowfish.h"

namespace oru::config {

namespace {

constexpr int kBlock = 8;

// The low byte is written first whatever the byte order of the machine, so keys and texts come out
// the same everywhere.
QByteArray utf16le(const QString& text) {
    QByteArray bytes;
    bytes.reserve(text.size() * 2);
    for (QChar c : text) {
        bytes.append(static_cast<char>(c.unicode() & 0xFF));
        bytes.append(static_cast<char>(c.unicode() >> 8));
    }
    return bytes;
}

QString fromUtf16le(const QByteArray& bytes) {
    const qsizetype count = bytes.size() / 2;  // a trailing odd byte is dropped
    QString text(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        text[i] = QChar(
            static_cast<char16_t>(static_cast<uint8_t>(bytes[2 * i]) | (static_cast<uint8_t>(bytes[2 * i + 1]) << 8)));
    return text;
}

using Cipher = Blowfish;

void xorBlock(uint8_t* target, const uint8_t* with) {
    for (int i = 0; i < kBlock; ++i)
        target[i] ^= with[i];
}

// CFB with an 8-bit feedback over an 8-byte register.
QByteArray cfb8(const Cipher& cipher, const uint8_t* iv, const uint8_t* data, qsizetype n, bool encrypting) {
    uint8_t reg[kBlock];
    std::memcpy(reg, iv, kBlock);
    QByteArray out(n, Qt::Uninitialized);
    for (qsizetype i = 0; i < n; ++i) {
        uint8_t stream[kBlock];
        // Both directions run the block cipher forwards, since it only produces the stream byte
        // that is XORed with the data.
        cipher.encrypt(reg, stream);
        // The register takes in the cipher byte in both directions: the result when encrypting,
        // the input when decrypting. Otherwise the two sides would drift apart after the first
        // byte.
        const uint8_t c = encrypting ? static_cast<uint8_t>(data[i] ^ stream[0]) : data[i];
        out[i] = static_cast<char>(data[i] ^ stream[0]);
        // Source and destination overlap, which memmove allows and memcpy does not.
        std::memmove(reg, reg + 1, kBlock - 1);
        reg[kBlock - 1] = c;
    }
    return out;
}

}  // namespace

QByteArray BlowfishDeriveKey(const QString& password) {
    QByteArray key = utf16le(password);
    // Blowfish takes at most 56 key bytes, which is 28 UTF-16 units. A 36-character password gives
    // 72 bytes and is therefore replaced by its 20-byte digest.
    if (key.size() > 56)
        key = QCryptographicHash::hash(key, QCryptographicHash::Sha1);
    return key;
}

QByteArray BlowfishEncryptWithKey(const QByteArray& plain, const QByteArray& key, const QByteArray& iv) {
    const qsizetype n = plain.size();
    // An empty result stands for unusable input; a successful one holds the IV and as many cipher
    // bytes as there were plain bytes.
    if (n == 0 || key.isEmpty() || iv.size() != kBlock)
        return {};
    const Cipher cipher(key);
    QByteArray out(kBlock + n, Qt::Uninitialized);
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    std::memcpy(o, iv.constData(), kBlock);
    const auto* p = reinterpret_cast<const uint8_t*>(plain.constData());
    // The partial-block rule below borrows from a full block, so anything shorter goes through
    // CFB-8 instead.
    if (n < kBlock) {
        const QByteArray body = cfb8(cipher, o, p, n, true);
        std::memcpy(o + kBlock, body.constData(), static_cast<size_t>(n));
        return out;
    }
    // For n = 20, r is 4 and full is 2, so one block goes through plain CBC. Bytes 8 to 15 and the
    // last 4 are handled together below, giving 8 + 8 + 8 + 4 = 28 bytes with the IV.
    const qsizetype r = n % kBlock;
    const qsizetype full = n / kBlock;
    // Standard CBC over every full block, except the last one when a partial block follows.
    const qsizetype cbcBlocks = r == 0 ? full : full - 1;
    // The chain starts at the IV and then points into the output itself, so out must not be
    // resized while the loop runs.
    const uint8_t* chain = o;
    for (qsizetype b = 0; b < cbcBlocks; ++b) {
        uint8_t block[kBlock];
        std::memcpy(block, p + b * kBlock, kBlock);
        xorBlock(block, chain);
        uint8_t* dst = o + kBlock + b * kBlock;
        cipher.encrypt(block, dst);
        chain = dst;
    }
    if (r == 0)
        return out;
    // Partial tail: E = BF(Pk ^ Ck-1); X = BF((Q || E[r..7]) ^ Ck-1); write X, then E[0..r-1].
    uint8_t e[kBlock];
    std::memcpy(e, p + cbcBlocks * kBlock, kBlock);
    xorBlock(e, chain);
    // Input and output are the same buffer here, so the block operation has to cope with that.
    cipher.encrypt(e, e);
    uint8_t last[kBlock];
    std::memcpy(last, p + full * kBlock, static_cast<size_t>(r));
    std::memcpy(last + r, e + r, static_cast<size_t>(kBlock - r));
    // Both tail blocks are XORed with the same previous cipher block, not with each other's
    // result. Decryption has to use that one chain value twice.
    xorBlock(last, chain);
    uint8_t* dst = o + kBlock + cbcBlocks * kBlock;
    cipher.encrypt(last, dst);
    std::memcpy(dst + kBlock, e, static_cast<size_t>(r));
    return out;
}

QByteArray BlowfishDecryptWithKey(const QByteArray& cipherText, const QByteArray& key) {
    // At least one byte must follow the IV; anything shorter gives an empty result.
    if (cipherText.size() <= kBlock || key.isEmpty())
        return {};
    const Cipher cipher(key);
    const auto* iv = reinterpret_cast<const uint8_t*>(cipherText.constData());
    const uint8_t* c = iv + kBlock;
    const qsizetype n = cipherText.size() - kBlock;
    if (n < kBlock)
        return cfb8(cipher, iv, c, n, false);
    const qsizetype r = n % kBlock;
    const qsizetype full = n / kBlock;
    const qsizetype cbcBlocks = r == 0 ? full : full - 1;
    QByteArray out(n, Qt::Uninitialized);
    auto* o = reinterpret_cast<uint8_t*>(out.data());
    const uint8_t* chain = iv;
    for (qsizetype b = 0; b < cbcBlocks; ++b) {
        uint8_t* dst = o + b * kBlock;
        cipher.decrypt(c + b * kBlock, dst);
        xorBlock(dst, chain);
        // The next block is chained to this cipher block, not to the plain text just written.
        chain = c + b * kBlock;
    }
    if (r == 0)
        return out;
    uint8_t head[kBlock];  // Q || E[r..7]
    cipher.decrypt(c + cbcBlocks * kBlock, head);
    xorBlock(head, chain);
    uint8_t e[kBlock];
    std::memcpy(e, c + full * kBlock, static_cast<size_t>(r));
    // Only the first r bytes of E were stored. The rest was sealed inside X and comes back from
    // head, so X has to be deciphered before E.
    std::memcpy(e + r, head + r, static_cast<size_t>(kBlock - r));
    uint8_t* pk = o + cbcBlocks * kBlock;
    cipher.decrypt(e, pk);
    xorBlock(pk, chain);
    std::memcpy(pk + kBlock, head, static_cast<size_t>(r));
    return out;
}

std::optional<QByteArray> BlowfishEncryptRaw(const QByteArray& plain, const QString& password) {
    if (password.isEmpty())
        return std::nullopt;
    // Empty input stays empty, without an IV, and BlowfishDecryptRaw turns it back into empty
    // bytes.
    if (plain.isEmpty())
        return QByteArray();
    // The system generator is the kernel's (getrandom), fit for keys and IVs.
    QByteArray iv(kBlock, Qt::Uninitialized);
    QRandomGenerator::system()->fillRange(reinterpret_cast<quint32*>(iv.data()), kBlock / sizeof(quint32));
    return BlowfishEncryptWithKey(plain, BlowfishDeriveKey(password), iv);
}

// Only an empty password gives nullopt. Cipher text too short to hold data gives an engaged but
// empty result, so callers that need a certain length check it themselves.
std::optional<QByteArray> BlowfishDecryptRaw(const QByteArray& cipher, const QString& password) {
    if (password.isEmpty())
        return std::nullopt;
    return BlowfishDecryptWithKey(cipher, BlowfishDeriveKey(password));
}

bool BlowfishDecryptStream(QIODevice& cipher, QIODevice& plain, const QString& password) {
    // The cipher device must be seekable, and its whole content is held in memory. Input of 8
    // bytes or fewer writes nothing and still counts as success.
    if (!cipher.seek(0))
        return false;
    const QByteArray data = cipher.readAll();
    const auto result = BlowfishDecryptRaw(data, password);
    if (!result)
        return false;
    return plain.write(*result) == result->size();
}

QString BlowfishEncryptText(const QString& text, const QString& password) {
    return BlowfishEncryptBytes(utf16le(text), password);
}

QString BlowfishDecryptText(const QString& base64, const QString& password) {
    const auto plain = BlowfishDecryptRaw(common::Base64Decode(base64), password);
    // An empty string can mean an empty password, undecodable input or a text that was empty to
    // begin with; the caller cannot tell them apart.
    return plain ? fromUtf16le(*plain) : QString();
}

QString BlowfishEncryptBytes(const QByteArray& bytes, const QString& password) {
    const auto cipher = BlowfishEncryptRaw(bytes, password);
    return cipher ? common::Base64Encode(*cipher) : QString();
}

QString EncryptSettingsText(const QString& text, const CodecPasswords& codec) {
    return BlowfishEncryptText(text, codec.settingsPassword);
}

QString DecryptSettingsText(const QString& base64, const CodecPasswords& codec) {
    return BlowfishDecryptText(base64, codec.settingsPassword);
}

// The result is Base64 of the raw bytes, with no UTF-16 step, unlike the settings texts.
QString EncryptLaunchBytes(const QByteArray& bytes, const CodecPasswords& codec) {
    return BlowfishEncryptBytes(bytes, codec.launchPassword);
}

}  // namespace oru::config
