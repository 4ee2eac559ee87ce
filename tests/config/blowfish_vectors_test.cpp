// Published Blowfish vectors (Eric Young's set) through the codec's key-level entry point.
#include <gtest/gtest.h>

#include "config/password_codec.h"

using namespace oru::config;

namespace {
// CBC combines the first block with the IV before enciphering, and zeros leave that block
// unchanged.
const QByteArray kZeroIv(8, '\0');
}

// With a zero IV, one full block through CBC is the bare block operation.
TEST(BlowfishVectorsTest, EcbVectors) {
    const struct {
        const char* key;
        const char* plain;
        const char* cipher;
    } cases[] = {
        {"0000000000000000", "0000000000000000", "4ef997456198dd78"},
        {"ffffffffffffffff", "ffffffffffffffff", "51866fd5b85ecb8a"},
        {"3000000000000000", "1000000000000001", "7d856f9a613063f2"},
        {"1111111111111111", "1111111111111111", "2466dd878b963c9d"},
        {"0123456789abcdef", "1111111111111111", "61f9c3802281b096"},
        {"1111111111111111", "0123456789abcdef", "7d0cc630afda1ec7"},
        {"fedcba9876543210", "0123456789abcdef", "0aceab0fc6a0a28d"},
        {"7ca110454a1a6e57", "01a1d6d039776742", "59c68245eb05282b"},
        {"0131d9619dc1376e", "5cd54ca83def57da", "b1b8cc0b250f09a0"},
    };
    for (const auto& c : cases) {
        // Each plain text is exactly one block of eight bytes. The result is the IV followed by
        // the cipher text, with no extra padding block, or the comparison below would see more
        // than eight bytes.
        const QByteArray out =
            BlowfishEncryptWithKey(QByteArray::fromHex(c.plain), QByteArray::fromHex(c.key), kZeroIv);
        EXPECT_EQ(out.mid(8).toHex(), QByteArray(c.cipher)) << c.key;
        // Decryption takes no IV argument because it reads it from the first eight bytes of its
        // input. The whole output is therefore passed on, not the part behind the IV.
        EXPECT_EQ(BlowfishDecryptWithKey(out, QByteArray::fromHex(c.key)).toHex(), QByteArray(c.plain));
    }
}

// The same block is enciphered under growing prefixes of one key, from 1 to 24 bytes. Entry length
// - 1 of the table belongs to each prefix. A codec that padded or cut the key to a fixed length
// would miss some of these values.
TEST(BlowfishVectorsTest, VariableKeyLengths) {
    const QByteArray fullKey = QByteArray::fromHex("f0e1d2c3b4a5968778695a4b3c2d1e0f0011223344556677");
    const QByteArray plain = QByteArray::fromHex("fedcba9876543210");
    const char* expected[] = {
        "f9ad597c49db005e", "e91d21c1d961a6d6", "e9c2b70a1bc65cf3", "be1e639408640f05", "b39e44481bdb1e6e",
        "9457aa83b1928c0d", "8bb77032f960629d", "e87a244e2cc85e82", "15750e7a4f4ec577", "122ba70b3ab64ae0",
        "3a833c9affc537f6", "9409da87a90f6bf2", "884f80625060b8b4", "1f85031c19e11968", "79d9373a714ca34f",
        "93142887ee3be15c", "03429e838ce2d14b", "a4299e27469ff67b", "afd5aed1c1bc96a8", "10851c0e3858da9f",
        "e6f51ed79b9db21f", "64a6e14afd36b46f", "80c7d7d45a5479ad", "05044b62fa52d080",
    };
    for (int length = 1; length <= 24; ++length) {
        const QByteArray out = BlowfishEncryptWithKey(plain, fullKey.left(length), kZeroIv);
        EXPECT_EQ(out.mid(8).toHex(), QByteArray(expected[length - 1])) << "key length " << length;
    }
}

TEST(BlowfishVectorsTest, CbcVector) {
    const QByteArray key = QByteArray::fromHex("0123456789abcdeff0e1d2c3b4a59687");
    const QByteArray iv = QByteArray::fromHex("fedcba9876543210");
    QByteArray plain("7654321 Now is the time for ");
    // The text has 28 characters, and four zero bytes bring it to 32, which is four full blocks.
    // The vector was made over such zero padding.
    plain.append(QByteArray(4, '\0'));
    const QByteArray out = BlowfishEncryptWithKey(plain, key, iv);
    // A nonzero IV shows that the prefix is the IV as given, not a constant.
    EXPECT_EQ(out.left(8), iv);
    EXPECT_EQ(out.mid(8).toHex(), QByteArray("6b77b4d63006dee605b156e27403979358deb9e7154616d959f1652bd5ff92cc"));
    // The four zero bytes come back as well: for whole blocks the codec strips nothing, so a
    // caller that pads has to cut the text itself.
    EXPECT_EQ(BlowfishDecryptWithKey(out, key), plain);
}
