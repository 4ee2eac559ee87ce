// Accessors of skin values and the 80-bit floating conversions behind Extended values.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "ui/skin/component.h"
#include "ui/skin/float80.h"

using namespace oru::ui;

// Builds skin values through their factories and checks the chosen type, the conversions and the
// ok flag that accessors use to report failure. Most checks run over tables of labelled cases,
// with the label traced so that a failure names its row. The last test takes doubles through the
// ten-byte extended format and back, and compares with the host's long double where that has the
// same layout.
TEST(SkinValue, NumbersConvertAcrossTypes) {
    struct Case {
        const char* label;
        SkinValue value;
        bool intOk;
        qint64 asInt;
        double asDouble;
    };
    // A number converts to an integer only when it is whole, so 3.0 passes and 1.25 fails with 0.
    // Currency counts ten-thousandths: 12345 stands for 1.2345.
    const std::vector<Case> cases = {
        {"Int8", SkinValue::fromInt(-5), true, -5, -5.0},
        {"Int32", SkinValue::fromInt(-2000000000), true, -2000000000, -2e9},
        {"Int64", SkinValue::fromInt(qint64(1) << 50), true, qint64(1) << 50, std::ldexp(1.0, 50)},
        {"Extended whole", SkinValue::fromExtended(3.0), true, 3, 3.0},
        {"Extended fraction", SkinValue::fromExtended(1.25), false, 0, 1.25},
        {"Single", SkinValue::fromSingle(0.5f), false, 0, 0.5},
        {"Double", SkinValue::fromDouble(-7.0), true, -7, -7.0},
        {"Currency", SkinValue::fromCurrency(12345), false, 0, 1.2345},
        {"Date", SkinValue::fromDate(45000.5), false, 0, 45000.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = false;
        EXPECT_EQ(c.value.toInt(&ok), c.asInt);
        EXPECT_EQ(ok, c.intOk);
        EXPECT_DOUBLE_EQ(c.value.toDouble(&ok), c.asDouble);
        EXPECT_TRUE(ok);
        c.value.toString(&ok);
        EXPECT_FALSE(ok);
    }
    bool ok = true;
    SkinValue::fromString("12").toInt(&ok);
    EXPECT_FALSE(ok);
    // 1e300 is whole but far beyond the qint64 limit of about 9.2e18, so range is checked as well
    // as the fraction.
    SkinValue::fromExtended(1e300).toInt(&ok);
    EXPECT_FALSE(ok);
}

// The inputs sit at the type limits: 127 is the last Int8, while -129, 32768 and -2147483649 each
// lie one step outside the next smaller type.
TEST(SkinValue, IntegerTypesAreChosenByRange) {
    EXPECT_EQ(SkinValue::fromInt(127).type(), SkinValueType::Int8);
    EXPECT_EQ(SkinValue::fromInt(-129).type(), SkinValueType::Int16);
    EXPECT_EQ(SkinValue::fromInt(32768).type(), SkinValueType::Int32);
    EXPECT_EQ(SkinValue::fromInt(-2147483649LL).type(), SkinValueType::Int64);
    // A requested type is never widened: 200 exceeds the Int8 maximum of 127, so there is no value
    // at all.
    EXPECT_FALSE(SkinValue::fromIntOfType(SkinValueType::Int8, 200).has_value());
    EXPECT_FALSE(SkinValue::fromIntOfType(SkinValueType::String, 1).has_value());
    EXPECT_EQ(SkinValue::fromIntOfType(SkinValueType::Int32, 1)->type(), SkinValueType::Int32);
}

TEST(SkinValue, TextsDecodeByTheirType) {
    struct Case {
        const char* label;
        SkinValue value;
        SkinValueType type;
        QString text;
    };
    // A short text's length fits one byte, at most 255, so 300 letters need LString. The ANSI row
    // holds two Chinese characters of two bytes each in a GBK code page.
    const std::vector<Case> cases = {
        {"ASCII", SkinValue::fromString("Tahoma"), SkinValueType::String, "Tahoma"},
        {"long ASCII", SkinValue::fromString(QString(300, u'x')), SkinValueType::LString, QString(300, u'x')},
        {"ANSI code page", SkinValue::fromAnsiBytes("\xd6\xd0\xce\xc4"), SkinValueType::String,
         QStringLiteral("中文")},
        {"non-ASCII", SkinValue::fromString(QStringLiteral("开始游戏")), SkinValueType::WString,
         QStringLiteral("开始游戏")},
        {"UTF-8", SkinValue::fromUtf8String(QStringLiteral("宋体")), SkinValueType::UTF8String, QStringLiteral("宋体")},
        {"identifier", SkinValue::fromIdent("clBtnFace"), SkinValueType::Ident, "clBtnFace"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        bool ok = false;
        EXPECT_EQ(c.value.type(), c.type);
        EXPECT_EQ(c.value.toString(&ok), c.text);
        EXPECT_TRUE(ok);
    }
    // A lone surrogate survives in a WString's bytes.
    const QString lone(QChar(0xD800));
    // Code unit 0xD800 is stored low byte first. The length is given because the literal begins
    // with a zero byte.
    EXPECT_EQ(SkinValue::fromWString(lone).rawBytes(), QByteArray("\x00\xd8", 2));
    EXPECT_EQ(SkinValue::fromWString(lone).toString(), lone);
}

TEST(SkinValue, WordsSetsAndData) {
    EXPECT_TRUE(SkinValue::fromBool(true).toBool());
    bool ok = true;
    // An identifier spelled True is not a boolean value; only the stored type counts.
    EXPECT_FALSE(SkinValue::fromIdent("True").toBool(&ok));
    EXPECT_FALSE(ok);
    EXPECT_EQ(SkinValue::fromBool(false).toIdent(), "False");
    EXPECT_EQ(SkinValue::nil().toIdent(), "nil");
    EXPECT_EQ(SkinValue::null().toIdent(), "Null");
    EXPECT_EQ(SkinValue::fromIdent("alClient").toIdent(), "alClient");
    EXPECT_EQ(SkinValue::fromSet({"akLeft", "akTop"}).setMembers(), (QList<QByteArray>{"akLeft", "akTop"}));
    EXPECT_EQ(SkinValue::fromBinary("\x01\x02").binary(), "\x01\x02");
    EXPECT_TRUE(SkinValue::fromString("x").binary().isEmpty());
    // Equality includes the stored type: both hold 1, but one is Int8 and the other Int32.
    EXPECT_NE(SkinValue::fromInt(1), SkinValue::fromIntOfType(SkinValueType::Int32, 1).value());
}

TEST(Float80, DoubleConversionsAreExact) {
    // The list covers signed zero, the smallest subnormal 5e-324, the smallest normal double, the
    // largest one and both infinities.
    const double values[] = {0.0,   -0.0, 1.0, 1.5, -2.75, 0.1, 1e300, -1e-300, 5e-324, 2.2250738585072014e-308,
                             std::numeric_limits<double>::max(), std::numeric_limits<double>::infinity(),
                             -std::numeric_limits<double>::infinity()};
    for (double v : values) {
        SCOPED_TRACE(v);
        const QByteArray bytes = doubleToFloat80(v);
        ASSERT_EQ(bytes.size(), 10);
        const double back = float80ToDouble(bytes);
        // Comparing bytes tells -0.0 from 0.0, which == would treat as equal.
        EXPECT_EQ(std::memcmp(&back, &v, sizeof v), 0);
        if (hostHasFloat80()) {
            // The hand conversion agrees with the hardware's own format.
            EXPECT_EQ(bytes, longDoubleToFloat80(static_cast<long double>(v)));
            EXPECT_EQ(float80ToLongDouble(bytes), static_cast<long double>(v));
        }
    }
    // NaN stands apart from the loop because its payload bits need not survive, only its being
    // NaN.
    EXPECT_TRUE(std::isnan(float80ToDouble(doubleToFloat80(std::numeric_limits<double>::quiet_NaN()))));
    // 1.5 has the significand 0xC000000000000000, with its integer bit stored explicitly, and the
    // biased exponent 16383, or 0x3FFF; both are written low byte first.
    EXPECT_EQ(doubleToFloat80(1.5).toHex(), "00000000000000c0ff3f");
    EXPECT_EQ(float80ToDouble("short"), 0.0);
}
