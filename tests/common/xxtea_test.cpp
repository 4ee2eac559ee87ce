// XXTEA against published word vectors, and the length-word framing.
#include <gtest/gtest.h>

#include "common/xxtea.h"

#include <cstring>

using namespace oru::common;

// Published vectors (TeaCrypt, Logan J. Drews) for 2, 3 and 4 words.
TEST(XxteaTest, PublishedWordVectors) {
    const struct {
        std::array<uint32_t, 4> key;
        std::vector<uint32_t> plain;
        std::vector<uint32_t> cipher;
    } cases[] = {
        {{0, 0, 0, 0}, {0, 0}, {0x053704AB, 0x575D8C80}},
        {{0, 0, 0, 0}, {0x01020304, 0x05060708}, {0xE6911910, 0x0C35DCDA}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}, {0x01020304, 0x05060708}, {0x961D49FC, 0x61FF12D6}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF}, {0x01234567, 0x89ABCDEF}, {0x34354989, 0xDD7D1A7A}},
        {{0, 0, 0, 0}, {0, 0, 0}, {0x5E3CD3F0, 0xE109E3CE, 0x79D7C945}},
        {{0, 0, 0, 0}, {0x00010203, 0x04050607, 0x08090A0B}, {0x5A545AAC, 0x684EB2CB, 0x3E1B8AA0}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x01234567, 0x89ABCDEF, 0x01234567},
         {0xEBC5DD46, 0xBE0FEE71, 0xC6BF7193}},
        {{0, 0, 0, 0},
         {0x00010203, 0x04050607, 0x08090A0B, 0x0C0D0E0F},
         {0xAF5CFB0E, 0xAE73552B, 0x1D968A9F, 0x5CB94509}},
        {{0x00112233, 0x44556677, 0x8899AABB, 0xCCDDEEFF},
         {0x01234567, 0x89ABCDEF, 0x01234567, 0x89ABCDEF},
         {0x2B4AB1A4, 0x0E487B6D, 0x9A3AACC7, 0xE4132216}},
    };
    for (const auto& c : cases) {
        // The ciphers work in place, so a copy is needed to keep the table's plain words for the
        // second comparison.
        auto words = c.plain;
        XxteaEncipherWords(words, c.key);
        EXPECT_EQ(words, c.cipher);
        XxteaDecipherWords(words, c.key);
        EXPECT_EQ(words, c.plain);
    }
}

// The data is zero padded to whole words and followed by one word with its length. One byte gives
// 8 bytes of cipher and five give 12. The lengths 1 to 40 pass through every remainder of four.
TEST(XxteaTest, FramingAppendsTheByteCountAndRoundTrips) {
    const QByteArray key("9Rt5ZpLc3D");
    for (int n = 1; n <= 40; ++n) {
        QByteArray plain;
        for (int i = 0; i < n; ++i)
            plain.append(static_cast<char>(i * 37 + n));
        const QByteArray cipher = XxteaEncrypt(plain, key);
        EXPECT_EQ(cipher.size(), ((n + 3) / 4) * 4 + 4) << n;
        EXPECT_EQ(XxteaDecrypt(cipher, key), plain) << n;
        // The last word, once deciphered, holds the byte count.
        std::vector<uint32_t> words(static_cast<size_t>(cipher.size() / 4));
        std::memcpy(words.data(), cipher.constData(), static_cast<size_t>(cipher.size()));
        // These are the key's ten bytes as little-endian words: "9Rt5" is 0x35745239, "ZpLc" is
        // 0x634c705a, "3D" is 0x4433, and the missing fourth word is zero. Deciphering by hand
        // this way checks the framing without XxteaDecrypt.
        XxteaDecipherWords(words, {0x35745239, 0x634c705a, 0x4433, 0});
        EXPECT_EQ(words.back(), static_cast<uint32_t>(n));
    }
}

TEST(XxteaTest, EmptyOneWordAndBadLengthWordGiveEmpty) {
    const QByteArray key("k");
    EXPECT_TRUE(XxteaEncrypt(QByteArray(), key).isEmpty());
    EXPECT_TRUE(XxteaDecrypt(QByteArray(), key).isEmpty());
    // Four bytes are a single word, but XXTEA needs at least two, so this is refused although 5
    // could be read as a length.
    EXPECT_TRUE(XxteaDecrypt(QByteArray("\x05\0\0\0", 4), key).isEmpty());
    // Three bytes do not even make a whole word.
    EXPECT_TRUE(XxteaDecrypt(QByteArray("abc"), key).isEmpty());
    // A wrong key makes the length word meaningless, which the check catches.
    const QByteArray cipher = XxteaEncrypt(QByteArray("some protected text"), key);
    EXPECT_TRUE(XxteaDecrypt(cipher, QByteArray("other")).isEmpty());
    // A length word that claims more than the data holds is refused.
    std::vector<uint32_t> words{0x41414141, 0x41414141, 9};
    // Two data words hold eight bytes, so 9 is the smallest length that is too large. The key is
    // "k" written as a padded word, 0x6b, so that XxteaDecrypt deciphers exactly these words and
    // only the length check can refuse them.
    XxteaEncipherWords(words, {0x6b, 0, 0, 0});
    QByteArray forged(12, '\0');
    std::memcpy(forged.data(), words.data(), 12);
    EXPECT_TRUE(XxteaDecrypt(forged, key).isEmpty());
}

// Keys that agree after padding or cutting are the same key. "short" equals "short" with zeros
// behind it, and from a longer key only the first sixteen bytes count.
TEST(XxteaTest, KeyIsZeroPaddedAndCutToSixteenBytes) {
    const QByteArray plain("padding rule");
    const QByteArray cipher = XxteaEncrypt(plain, QByteArray("short"));
    EXPECT_EQ(XxteaDecrypt(cipher, QByteArray("short\0\0\0", 8)), plain);
    const QByteArray longCipher = XxteaEncrypt(plain, QByteArray("0123456789abcdefIGNORED"));
    EXPECT_EQ(XxteaDecrypt(longCipher, QByteArray("0123456789abcdef")), plain);
}
