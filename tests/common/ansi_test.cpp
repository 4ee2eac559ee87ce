// ANSI code page conversions through iconv.
#include <gtest/gtest.h>

#include "common/ansi.h"

using namespace oru::common;

class AnsiTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(setAnsiCodePage("CP936")); }
    void TearDown() override { setAnsiCodePage("CP936"); }
};

TEST_F(AnsiTest, Cp936RoundTrip) {
    bool ok = false;
    const QByteArray bytes = toAnsi(QStringLiteral("中文"), &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(bytes, QByteArray::fromHex("d6d0cec4"));
    EXPECT_EQ(fromAnsi(bytes), QStringLiteral("中文"));
    EXPECT_EQ(fromAnsi(toAnsi(QStringLiteral("奥鲁登录器 v1.0"))), QStringLiteral("奥鲁登录器 v1.0"));
    EXPECT_TRUE(toAnsi(QString()).isEmpty());
    EXPECT_TRUE(fromAnsi(QByteArray()).isEmpty());
}

TEST_F(AnsiTest, UnencodableCharactersBecomeOneQuestionMarkEach) {
    bool ok = true;
    // U+1F600 is a surrogate pair and not in CP936; a lone surrogate is not encodable either.
    const QByteArray bytes = toAnsi(QStringLiteral("a😀b") + QChar(0xD800) + QStringLiteral("中"), &ok);
    EXPECT_FALSE(ok);
    EXPECT_EQ(bytes, QByteArray("a?b?") + QByteArray::fromHex("d6d0"));
}

TEST_F(AnsiTest, UndecodableBytesBecomeReplacementCharacters) {
    // 0xFF is not a CP936 byte; a lead byte at the very end is truncated.
    EXPECT_EQ(fromAnsi(QByteArray("a\xff"
                                  "b",
                                  3)),
              QStringLiteral("a\uFFFDb"));
    EXPECT_EQ(fromAnsi(QByteArray("a\xd6", 2)), QStringLiteral("a\uFFFD"));
}

TEST_F(AnsiTest, CodePageCanBeChangedButNotToAnUnknownOne) {
    EXPECT_FALSE(setAnsiCodePage("NO-SUCH-CODEPAGE"));
    EXPECT_EQ(ansiCodePage(), QByteArray("CP936"));
    EXPECT_FALSE(isKnownAnsiCodePage(""));
    ASSERT_TRUE(setAnsiCodePage("CP1252"));
    EXPECT_EQ(toAnsi(QStringLiteral("é€")), QByteArray("\xe9\x80", 2));
    EXPECT_EQ(fromAnsi(QByteArray("\xe9", 1)), QStringLiteral("é"));
}

TEST_F(AnsiTest, EachConversionStartsInTheInitialShiftState) {
    // A stateful page: the first text ends shifted into JIS X 0208, the next must still read as ASCII.
    ASSERT_TRUE(setAnsiCodePage("ISO-2022-JP"));
    EXPECT_EQ(fromAnsi(QByteArray("\x1b$B\x30\x21", 5)), QStringLiteral("亜"));
    EXPECT_EQ(fromAnsi(QByteArray("0!")), QStringLiteral("0!"));
    bool ok = false;
    EXPECT_EQ(fromAnsi(toAnsi(QStringLiteral("亜"), &ok)), QStringLiteral("亜"));
    EXPECT_TRUE(ok);
    EXPECT_EQ(toAnsi(QStringLiteral("0!")), QByteArray("0!"));
}
