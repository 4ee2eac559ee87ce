// The game-start record's bytes and its encoding for the command line.
#include <gtest/gtest.h>

#include "common/base64.h"
#include "config/password_codec.h"
#include "launch/game_start_record.h"

using namespace oru::launch;

namespace {

// The blanks only group the fields for the reader and are taken out before decoding.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

TEST(LaunchGameStartRecord, MatchesAHandWorkedRecord) {
    GameStartValues values;
    values.serverName = QStringLiteral("一区 Test");
    values.serverAddress = QStringLiteral("127.0.0.1");
    values.serverKey = "k3y";
    values.resFolder = QStringLiteral("res");
    values.port = 7000;
    values.fullScreen = true;
    values.waitVerticalBlank = false;
    values.acceleration3D = true;
    values.enabledMini = 1;
    values.width = 800;
    values.height = 600;
    values.newInterface = true;
    values.clientType = 2;
    values.autoClientType = 1;
    values.assistantKind = 3;

    // Worked by hand: name in CP936, length bytes in front, little-endian integers, fixed 01 42 and 09.
    QByteArray expected(764, '\0');
    // Each text has a length byte in front of a slot of fixed size. The name counts 2 + 2 + 1 + 4
    // = 9 bytes, and its slot of 30 puts the address at 31. Numbers have their low byte first:
    // 581b0000 is 0x1b58, or 7000, and 20030000 is 0x320, or 800.
    const struct {
        int offset;
        const char* bytes;
    } parts[] = {
        {0, "09 d2bb c7f8 20 54657374"},
        {31, "09 3132372e302e302e31"},
        {62, "03 6b3379"},
        {196, "01 42"},
        {297, "04 7265735c"},
        {348, "581b0000 01 00 01 01 20030000 58020000 01"},
        {372, "02 00 01 09 00"},
        {632, "03"},
    };
    for (const auto& part : parts)
        expected.replace(part.offset, hex(part.bytes).size(), hex(part.bytes));
    const QByteArray record = BuildGameStartRecord(values);
    ASSERT_EQ(record.size(), 764);
    // Comparing the hex texts makes a failure readable.
    EXPECT_EQ(record.toHex(), expected.toHex());
}

TEST(LaunchGameStartRecord, ShortTextsAreCutWithoutSplittingACharacter) {
    struct Case {
        const char* name;
        QString text;
        int maxBytes;
        QByteArray expected;
    };
    // In the odd row the letter and 14 characters take 1 + 28 = 29 bytes. A 15th character would
    // need 31, so one byte of the 30 stays unused. In the even row 15 characters fill the size
    // exactly.
    const Case cases[] = {
        {"fits", QStringLiteral("abc"), 30, "abc"},
        {"ASCII cut at the size", QString(40, u'a'), 30, QByteArray(30, 'a')},
        {"odd size keeps the whole character before", QStringLiteral("A") + QString(15, u'一'), 30,
         "A" + hex("d2bb").repeated(14)},
        {"even size takes whole characters", QString(16, u'一'), 30, hex("d2bb").repeated(15)},
        {"a character that does not fit at all", QStringLiteral("一"), 1, ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(CutAnsiText(c.text, c.maxBytes).toHex(), c.expected.toHex()) << c.name;
    }
    // Bytes already in the code page (the server key) are cut the same way; undecodable ones byte by byte.
    EXPECT_EQ(CutAnsiBytes("A" + hex("d2bb").repeated(15), 30).toHex(), ("A" + hex("d2bb").repeated(14)).toHex());
    EXPECT_EQ(CutAnsiBytes(hex("ff").repeated(40), 30), hex("ff").repeated(30));

    // Each of the three texts is too long for its slot, so the checks below show that none of them
    // runs into the field behind it.
    GameStartValues values;
    values.serverName = QStringLiteral("A") + QString(20, u'一');
    values.serverKey = QByteArray(120, 'k');
    values.resFolder = QString(60, u'r');
    const QByteArray record = BuildGameStartRecord(values);
    EXPECT_EQ(record[0], 29);
    // The length byte says 29, and the byte left over in the slot must be zero, not the first half
    // of the character that was cut.
    EXPECT_EQ(record.mid(1, 30).toHex(), ("A" + hex("d2bb").repeated(14) + QByteArray(1, '\0')).toHex());
    EXPECT_EQ(record[62], 100);
    EXPECT_EQ(record.mid(63, 100), QByteArray(100, 'k'));
    EXPECT_EQ(record[297], 50);  // the separator added behind the folder name is cut away with the rest
    EXPECT_EQ(record.mid(298, 50), QByteArray(50, 'r'));
    // The port begins right behind the folder slot and was not set, so its first byte must be
    // zero.
    EXPECT_EQ(record[348], 0);
}

TEST(LaunchGameStartRecord, ResourceFolderGetsOneBackslash) {
    // A backslash is added only where none stands at the end. An empty folder name also gets one,
    // so the stored text is never empty.
    for (const auto& [folder, stored] : {std::pair{"res", "res\\"}, {"res\\", "res\\"}, {"", "\\"}}) {
        GameStartValues values;
        values.resFolder = QString::fromLatin1(folder);
        const QByteArray record = BuildGameStartRecord(values);
        EXPECT_EQ(record.mid(298, record[297]), QByteArray(stored)) << folder;
    }
}

TEST(LaunchGameStartRecord, EncodingDecodesWithTheLaunchPassword) {
    const QString password =
        QStringLiteral("B71E6A2F-93C5-4F18-A6D2-07E9C3B15F4A-2C8E7D19-6B3F-4A05-9E6C-1F0B8A2D7E93");
    GameStartValues values;
    values.serverName = QStringLiteral("龙腾");
    values.port = 7100;
    const QByteArray record = BuildGameStartRecord(values);
    const QString encoded = EncodeGameStartRecord(record, password);
    // Standard Base64 on one line: the command line carries it as one argument.
    EXPECT_FALSE(encoded.contains(u'\n'));
    // These two characters belong to the URL form of Base64, which must not be used here.
    EXPECT_FALSE(encoded.contains(u'-') || encoded.contains(u'_'));
    EXPECT_EQ(encoded.size() % 4, 0);
    bool ok = false;
    const QByteArray cipher = oru::common::Base64Decode(encoded, &ok);
    ASSERT_TRUE(ok);
    // The record has 764 bytes, which is not a multiple of Blowfish's 8-byte block, yet it must
    // come back at its exact length. A failed decryption turns into an empty array and so fails
    // the comparison.
    EXPECT_EQ(oru::config::BlowfishDecryptRaw(cipher, password).value_or(QByteArray()), record);
    // With a wrong password, decryption may fail or give other bytes. Either is accepted, as long
    // as the record does not come back.
    EXPECT_NE(oru::config::BlowfishDecryptRaw(cipher, QStringLiteral("another")).value_or(QByteArray()), record);
}

}  // namespace
