// The initialisation file: lookups without case, values written in place, everything else kept byte for byte.
#include <gtest/gtest.h>

#include "common/ansi.h"
#include "core/profile_file.h"

using oru::core::ProfileFile;

namespace {

// Pins down the path from parse through reads or one write to toBytes, on bytes held in memory.
// Lookups ignore the case of section and key, and numbers that cannot be read give the caller's
// default. A write changes one line or adds what is needed, and the rest of the bytes come back as
// they were. The encoding is settled at parse time, and later writes and toBytes keep to it.
TEST(ProfileFile, LooksUpSectionsAndKeysWithoutCase) {
    const ProfileFile file = ProfileFile::parse(
        "; comment\r\n[client]\r\n  account = \"li si\" \r\nsid=12\r\n[Other]\r\nSID=99\r\n[CLIENT]\r\nSID=7\r\n");
    EXPECT_EQ(file.readString(QStringLiteral("Client"), QStringLiteral("ACCOUNT")), QStringLiteral("li si"));
    EXPECT_EQ(file.readInteger(QStringLiteral("Client"), QStringLiteral("SID"), -1), 12);  // first section wins
    EXPECT_EQ(file.readInteger(QStringLiteral("other"), QStringLiteral("sid"), -1), 99);
    EXPECT_FALSE(file.value(QStringLiteral("Client"), QStringLiteral("Missing")).has_value());
    EXPECT_FALSE(file.value(QStringLiteral("Nowhere"), QStringLiteral("SID")).has_value());
}

TEST(ProfileFile, IntegersAndFlags) {
    const ProfileFile file =
        ProfileFile::parse("[s]\nneg=-3\nhex=0x1F\nword=abc\nempty=\nbig=99999999999\none=1\nzero=0\n");
    const QString s = QStringLiteral("s");
    EXPECT_EQ(file.readInteger(s, QStringLiteral("neg"), 8), -3);
    // The prefix selects hexadecimal: 1 * 16 + 15 = 31.
    EXPECT_EQ(file.readInteger(s, QStringLiteral("hex"), 8), 31);
    EXPECT_EQ(file.readInteger(s, QStringLiteral("word"), 8), 8);
    EXPECT_EQ(file.readInteger(s, QStringLiteral("empty"), 8), 8);
    // 99999999999 exceeds the 32-bit maximum of 2147483647, so the default comes back and not a
    // wrapped or clamped number.
    EXPECT_EQ(file.readInteger(s, QStringLiteral("big"), 8), 8);
    EXPECT_TRUE(file.readBool(s, QStringLiteral("one"), false));
    EXPECT_FALSE(file.readBool(s, QStringLiteral("zero"), true));
    EXPECT_TRUE(file.readBool(s, QStringLiteral("absent"), true));
}

// Comparing the whole output exposes an unwanted change anywhere. In the first case what stands
// before the equals sign survives and what follows it is replaced, trailing `; x` included: `  sid
// = 3 ; x` becomes `  sid =5`. A new key goes before the blank line that parts two sections. Added
// lines end in CR LF even where the file uses bare LF, and an unfinished last line is ended first.
TEST(ProfileFile, WritingKeepsEveryOtherByte) {
    struct Case {
        const char* name;
        QByteArray before;
        QString section;
        QString key;
        QString value;
        QByteArray after;
    };
    // The last case contains a zero byte, so its lengths are explicit; 17 bytes plus the five of
    // `K=v` and CR LF make 22.
    const QList<Case> cases = {
        {"replace in place keeps the key's spelling", "; c\r\n[Client]\r\n  sid = 3 ; x\r\nOther=1\r\n",
         QStringLiteral("CLIENT"), QStringLiteral("SID"), QStringLiteral("5"),
         "; c\r\n[Client]\r\n  sid =5\r\nOther=1\r\n"},
        {"new key after the section's last line", "[Client]\r\nA=1\r\n\r\n[Next]\r\nB=2\r\n", QStringLiteral("client"),
         QStringLiteral("C"), QStringLiteral("3"), "[Client]\r\nA=1\r\nC=3\r\n\r\n[Next]\r\nB=2\r\n"},
        {"new section at the end of a file without a final line end", "[A]\nx=1", QStringLiteral("Client"),
         QStringLiteral("SID"), QStringLiteral("4"), "[A]\nx=1\r\n[Client]\r\nSID=4\r\n"},
        {"empty file", "", QStringLiteral("Client"), QStringLiteral("SID"), QStringLiteral("4"),
         "[Client]\r\nSID=4\r\n"},
        {"bytes that are not text stay", QByteArray("\x81\xFF\x00junk\n[Client]\n", 17), QStringLiteral("Client"),
         QStringLiteral("K"), QStringLiteral("v"), QByteArray("\x81\xFF\x00junk\n[Client]\nK=v\r\n", 22)},
    };
    for (const Case& c : cases) {
        ProfileFile file = ProfileFile::parse(c.before);
        file.writeString(c.section, c.key, c.value);
        EXPECT_EQ(file.toBytes(), c.after) << c.name;
    }
}

TEST(ProfileFile, TextIsInTheAnsiCodePage) {
    ProfileFile file = ProfileFile::parse(oru::common::toAnsi(QStringLiteral("[客户端]\r\n默认账号=张三\r\n")));
    EXPECT_EQ(file.readString(QStringLiteral("客户端"), QStringLiteral("默认账号")), QStringLiteral("张三"));
    file.writeString(QStringLiteral("客户端"), QStringLiteral("默认账号"), QStringLiteral("李四"));
    EXPECT_EQ(file.toBytes(), oru::common::toAnsi(QStringLiteral("[客户端]\r\n默认账号=李四\r\n")));
}

TEST(ProfileFile, Utf16FilesWithAByteOrderMarkAreReadAndKeptInUtf16) {
    const QString text = QStringLiteral("[Client]\r\nAccount=王五\r\n");
    // FF FE marks little-endian UTF-16; the string's own units follow as raw bytes, two per unit,
    // which matches on a little-endian host.
    QByteArray bytes("\xFF\xFE", 2);
    bytes += QByteArray(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
    ProfileFile file = ProfileFile::parse(bytes);
    EXPECT_EQ(file.encoding(), ProfileFile::Encoding::Utf16LE);
    EXPECT_EQ(file.readString(QStringLiteral("client"), QStringLiteral("account")), QStringLiteral("王五"));
    file.writeInteger(QStringLiteral("Client"), QStringLiteral("SID"), 9);
    const QString expected = QStringLiteral("[Client]\r\nAccount=王五\r\nSID=9\r\n");
    QByteArray expectedBytes("\xFF\xFE", 2);
    expectedBytes += QByteArray(reinterpret_cast<const char*>(expected.utf16()), expected.size() * 2);
    // The mark must still lead the output, and the added line must be in two-byte units as well.
    EXPECT_EQ(file.toBytes(), expectedBytes);
}

}  // namespace
