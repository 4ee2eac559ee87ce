// MD5Hex and MD5Fingerprint against RFC 1321 digests and their text rules.
#include <gtest/gtest.h>

#include <QCryptographicHash>

#include "common/ansi.h"
#include "common/hashing.h"

using namespace oru::common;

TEST(MD5HexTest, Rfc1321Digests) {
    const struct {
        const char* text;
        const char* digest;
    } cases[] = {
        {"", "d41d8cd98f00b204e9800998ecf8427e"},
        {"a", "0cc175b9c0f1b6a831c399e269772661"},
        {"abc", "900150983cd24fb0d6963f7d28e17f72"},
        {"message digest", "f96b697d7cb7938d525a2f31aaf161d0"},
        {"abcdefghijklmnopqrstuvwxyz", "c3fcd3d76192e4007dfb496cca67e13b"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(MD5Hex(QString::fromLatin1(c.text)), QLatin1String(c.digest)) << c.text;
}

TEST(MD5HexTest, EveryCodeUnitAboveAsciiCountsAsQuestionMark) {
    EXPECT_EQ(MD5Hex(QStringLiteral("登录a")), MD5Hex(QStringLiteral("??a")));
    // A character outside the BMP is two code units, so two question marks.
    EXPECT_EQ(MD5Hex(QStringLiteral("x😀")), MD5Hex(QStringLiteral("x??")));
    // Latin-1 letters are above 0x7F as well.
    EXPECT_EQ(MD5Hex(QStringLiteral("é")), MD5Hex(QStringLiteral("?")));
    EXPECT_NE(MD5Hex(QStringLiteral("登录")), MD5Hex(QStringLiteral("?")));
}

TEST(MD5FingerprintTest, UppercaseDigestOfTheAnsiBytes) {
    ASSERT_TRUE(setAnsiCodePage("CP936"));
    EXPECT_EQ(MD5Fingerprint(QStringLiteral("abc")), QStringLiteral("900150983CD24FB0D6963F7D28E17F72"));
    // "中文" is D6 D0 CE C4 in CP936.
    const QByteArray gbk = QByteArray::fromHex("d6d0cec4");
    EXPECT_EQ(MD5Fingerprint(QStringLiteral("中文")),
              QString::fromLatin1(QCryptographicHash::hash(gbk, QCryptographicHash::Md5).toHex().toUpper()));
}
