// Base64 against the RFC 4648 test vectors and the decoder's leniency.
#include <gtest/gtest.h>

#include "common/base64.h"

using namespace oru::common;

// Each vector is checked both ways, and the inputs of one to six bytes cover the three endings:
// two padding signs, one, and none.
TEST(Base64Test, Rfc4648Vectors) {
    const struct {
        const char* plain;
        const char* encoded;
    } cases[] = {{"", ""},
                 {"f", "Zg=="},
                 {"fo", "Zm8="},
                 {"foo", "Zm9v"},
                 {"foob", "Zm9vYg=="},
                 {"fooba", "Zm9vYmE="},
                 {"foobar", "Zm9vYmFy"}};
    for (const auto& c : cases) {
        EXPECT_EQ(Base64Encode(QByteArray(c.plain)), QLatin1String(c.encoded));
        // A fresh false on each turn means that the decoder itself has to report success, even for
        // the empty text.
        bool ok = false;
        EXPECT_EQ(Base64Decode(QLatin1String(c.encoded), &ok), QByteArray(c.plain));
        EXPECT_TRUE(ok) << c.encoded;
    }
}

TEST(Base64Test, BinaryBytesUseTheStandardAlphabet) {
    // FB FF splits into the six-bit groups 62, 63 and 60, which are '+', '/' and '8'. The URL-safe
    // alphabet would give '-' and '_' here.
    EXPECT_EQ(Base64Encode(QByteArray::fromHex("fbff")), QStringLiteral("+/8="));
}

TEST(Base64Test, WhitespaceIsIgnoredAndMalformedTextIsReported) {
    bool ok = false;
    EXPECT_EQ(Base64Decode(QStringLiteral(" Zm9v\r\nYmFy\n"), &ok), QByteArray("foobar"));
    EXPECT_TRUE(ok);
    Base64Decode(QStringLiteral("Zm9v*YmFy"), &ok);
    EXPECT_FALSE(ok);
    // The stray character follows a padding sign, where no more data may come.
    Base64Decode(QStringLiteral("Zg=a"), &ok);
    EXPECT_FALSE(ok);
    Base64Decode(QStringLiteral("中文"), &ok);
    EXPECT_FALSE(ok);
}
