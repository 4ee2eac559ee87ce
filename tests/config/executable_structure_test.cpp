// The configuration record's byte layout, text encoding and limits.
#include <gtest/gtest.h>

#include <cstring>

#include "common/ansi.h"
#include "config/executable_structure.h"

using namespace oru::config;

namespace {

// Copying avoids an unaligned read through a cast pointer. The value is taken in the machine's
// byte order, so the expectations hold on little-endian machines.
int32_t intAt(const QByteArray& b, int offset) {
    int32_t v;
    std::memcpy(&v, b.constData() + offset, 4);
    return v;
}

// Every field gets a value of its own, so two fields swapped in the layout cannot pass unnoticed.
// The numbers include a negative one and one close to the 32-bit maximum, which would show a wrong
// sign or width.
TExecutableStructure sample() {
    TExecutableStructure r;
    r.sReserved = QStringLiteral("reserved");
    r.sTitle = QStringLiteral("奥鲁传奇");
    r.ServerListURL = QStringLiteral("http://127.0.0.1:8080/gsl/main/list");
    r.ServerListURL2 = QStringLiteral("http://127.0.0.1:8080/backup2");
    r.ServerListURL3 = QStringLiteral("local");
    r.nSkinSize = 123456;
    r.nSkinOffset = 0x7FFFFFF0;
    r.sAppName = QStringLiteral("奥鲁登录器");
    r.sHomePage = QStringLiteral("http://127.0.0.1/home");
    r.sConfigAddress = QStringLiteral("http://127.0.0.1/config");
    r.sGameAddress = QStringLiteral("http://127.0.0.1/modlist");
    r.sSignKey = QStringLiteral("sign-key-0123456789");
    r.nGMNum = -5;
    r.nGMChannel = 1007;
    r.sPlatform = QStringLiteral("pc");
    r.sCpGameId = QStringLiteral("cp42");
    r.sSubject = QStringLiteral("subject");
    r.sGameId = QStringLiteral("game9");
    r.sAgentId = QStringLiteral("agent");
    r.sPlaceId = QStringLiteral("place");
    r.sPromoteId = QStringLiteral("promote");
    r.sSdkAppId = QStringLiteral("sdk-app-id");
    r.sSdkAppKey = QStringLiteral("sdk-app-key");
    r.sSdkChannel = QStringLiteral("sdk-channel");
    return r;
}

}  // namespace

class RecordTest : public ::testing::Test {
protected:
    // The length of a Chinese text in bytes depends on the code page, and the sizes expected below
    // assume two bytes for each such character.
    void SetUp() override { ASSERT_TRUE(oru::common::setAnsiCodePage("CP936")); }
};

TEST_F(RecordTest, FieldsSitAtTheirOffsets) {
    // A text field takes one length byte plus its capacity, so sTitle starts at 0 + 101 and
    // ServerListURL at 101 + 101. Integers are aligned to four bytes: ServerListURL3 ends at 714 +
    // 256 = 970, and nSkinSize moves up to 972. Likewise sSignKey ends at 1405 and nGMNum sits at
    // 1408. Capacity 0 marks an integer field.
    const struct {
        const char* name;
        int offset;
        int capacity;
    } layout[] = {
        {"sReserved", 0, 100},         {"sTitle", 101, 100},         {"ServerListURL", 202, 255},
        {"ServerListURL2", 458, 255},  {"ServerListURL3", 714, 255}, {"nSkinSize", 972, 0},
        {"nSkinOffset", 976, 0},       {"sAppName", 980, 20},        {"sHomePage", 1001, 100},
        {"sConfigAddress", 1102, 100}, {"sGameAddress", 1203, 100},  {"sSignKey", 1304, 100},
        {"nGMNum", 1408, 0},           {"nGMChannel", 1412, 0},      {"sPlatform", 1416, 20},
        {"sCpGameId", 1437, 20},       {"sSubject", 1458, 20},       {"sGameId", 1479, 20},
        {"sAgentId", 1500, 20},        {"sPlaceId", 1521, 20},       {"sPromoteId", 1542, 20},
        {"sSdkAppId", 1563, 255},      {"sSdkAppKey", 1819, 255},    {"sSdkChannel", 2075, 255},
    };
    const auto fields = TExecutableStructure::fields();
    // This has to stop the test on a mismatch, because the loop indexes both tables with the same
    // counter.
    ASSERT_EQ(fields.size(), std::size(layout));
    for (size_t i = 0; i < fields.size(); ++i) {
        EXPECT_STREQ(fields[i].name, layout[i].name);
        EXPECT_EQ(fields[i].offset, layout[i].offset) << layout[i].name;
        EXPECT_EQ(fields[i].capacity, layout[i].capacity) << layout[i].name;
    }

    const TExecutableStructure r = sample();
    QByteArray bytes;
    ASSERT_TRUE(r.toBytes(&bytes));
    // The last text ends at 2075 + 256 = 2331, and the record is rounded up to a multiple of four.
    ASSERT_EQ(bytes.size(), 2332);
    EXPECT_EQ(static_cast<uint8_t>(bytes[101]), 8);  // four CP936 characters of two bytes
    // The text starts one byte behind the field's offset, after the length byte checked above.
    EXPECT_EQ(bytes.mid(102, 8), oru::common::toAnsi(r.sTitle));
    EXPECT_EQ(static_cast<uint8_t>(bytes[714]), 5);
    EXPECT_EQ(bytes.mid(715, 5), QByteArray("local"));
    EXPECT_EQ(intAt(bytes, 972), 123456);
    EXPECT_EQ(intAt(bytes, 976), 0x7FFFFFF0);
    EXPECT_EQ(intAt(bytes, 1408), -5);
    EXPECT_EQ(intAt(bytes, 1412), 1007);
    EXPECT_EQ(static_cast<uint8_t>(bytes[2075]), 11);
    EXPECT_EQ(bytes.mid(2076, 11), QByteArray("sdk-channel"));
}

TEST_F(RecordTest, RoundTripKeepsEveryField) {
    const TExecutableStructure r = sample();
    QByteArray bytes;
    ASSERT_TRUE(r.toBytes(&bytes));
    const TExecutableStructure back = TExecutableStructure::fromBytes(bytes);
    // The field table drives the comparison, so a field added there is covered here without a
    // change. Each entry holds member pointers, and the capacity decides whether the text or the
    // number one applies.
    for (const auto& f : TExecutableStructure::fields()) {
        if (f.capacity)
            EXPECT_EQ(back.*f.text, r.*f.text) << f.name;
        else
            EXPECT_EQ(back.*f.number, r.*f.number) << f.name;
    }
}

TEST_F(RecordTest, FullCapacityFitsAndOneMoreByteIsRefusedByName) {
    TExecutableStructure r;
    r.sAppName = QString(10, u'中');  // 20 bytes: exactly the capacity
    QByteArray bytes;
    ASSERT_TRUE(r.toBytes(&bytes));
    EXPECT_EQ(TExecutableStructure::fromBytes(bytes).sAppName, r.sAppName);

    // This makes 21 bytes in 11 characters, so the limit is counted in encoded bytes and not in
    // characters.
    r.sAppName += u'x';
    QString error;
    // A refused record must leave the caller's buffer as it was, with no half-written bytes in it.
    QByteArray untouched("keep");
    EXPECT_FALSE(r.toBytes(&untouched, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("sAppName"))) << error.toStdString();
    EXPECT_EQ(untouched, QByteArray("keep"));

    TExecutableStructure bad;
    // The emoji would fit the field, but CP936 cannot encode it. The record is refused with the
    // field's name, where toAnsi alone would put a question mark.
    bad.sPromoteId = QStringLiteral("😀");
    EXPECT_FALSE(bad.toBytes(&bytes, &error));
    EXPECT_TRUE(error.contains(QStringLiteral("sPromoteId"))) << error.toStdString();
}

TEST_F(RecordTest, LengthByteBeyondTheFieldIsClampedAndShortInputIsZeroFilled) {
    // The filler also serves as a length byte: 'A' is 65, which is more than the 20 bytes of the
    // small fields, so those are clamped as well.
    QByteArray bytes(2332, 'A');
    bytes[980] = static_cast<char>(250);  // sAppName holds only 20
    bytes[0] = static_cast<char>(255);    // sReserved holds only 100
    const TExecutableStructure r = TExecutableStructure::fromBytes(bytes);
    EXPECT_EQ(r.sAppName, QString(20, u'A'));
    EXPECT_EQ(r.sReserved, QString(100, u'A'));

    // The input holds a length byte of 3 and its text, and the rest of the record counts as zeros,
    // which read as empty texts and zero numbers. The literal is split because a, b and c are hex
    // digits and would otherwise join the escape.
    const TExecutableStructure empty =
        TExecutableStructure::fromBytes(QByteArray("\x03"
                                                   "abc",
                                                   4));
    EXPECT_EQ(empty.sReserved, QStringLiteral("abc"));
    EXPECT_TRUE(empty.sTitle.isEmpty());
    EXPECT_EQ(empty.nGMChannel, 0);
}
