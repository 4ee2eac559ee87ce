// Reading and writing the binary component stream: value types, nesting, collections, prefixes and the skip rules.
#include <gtest/gtest.h>

#include <QSet>

#include "skin/stream_bytes.h"
#include "ui/skin/form_stream.h"

using namespace oru::ui;
using oru::ui::test::StreamBytes;

namespace {

// Checks the conversion between component trees and their binary stream in both directions.
// Expected streams are put together byte by byte with StreamBytes, so reader and writer are each
// measured against the format and not just against each other. A component is its class and name,
// its properties, an end byte, its children and another end byte; the tests chain their calls in
// that order. Sound streams must come back byte for byte. Damaged ones must report an error and
// keep what was read before, and trees that do not fit the format must be refused.
SkinComponent componentWith(const SkinValue& value) {
    SkinComponent c;
    c.className = "TMainForm";
    c.name = "MainForm";
    c.properties.append({"P", value});
    return c;
}

// No index (std::nullopt) and an index are different encodings, so the difference has to survive
// reading and writing.
SkinCollectionItem item(std::optional<SkinValue> index, QList<SkinProperty> properties) {
    SkinCollectionItem i;
    i.index = std::move(index);
    i.properties = std::move(properties);
    return i;
}

struct ValueCase {
    const char* label;
    SkinValue value;
    const char* encodingHex;  // the value's bytes behind the property name
};

// The first byte of each encoding is the value type, and numbers follow with the low byte first.
// fromInt takes the narrowest type that fits: -1 is an Int8, -300 an Int16 (0xFED4, stored d4 fe),
// 100000 an Int32 and 2 to the power of 40 an Int64.
std::vector<ValueCase> valueCases() {
    // Length prefixes differ in what they count: the wide string "中" has length 1 for its one
    // UTF-16 unit, the UTF-8 string "é" has length 2 for its bytes. In the collection, each item
    // is an optional index, a 01, its properties and a 00; the second item has the index 02 05,
    // and one more 00 closes the collection.
    return {
        {"Null", SkinValue::null(), "00"},
        {"List", SkinValue::fromList({SkinValue::fromInt(1), SkinValue::fromString("a")}), "01020106016100"},
        {"Int8", SkinValue::fromInt(-1), "02ff"},
        {"Int16", SkinValue::fromInt(-300), "03d4fe"},
        {"Int32", SkinValue::fromInt(100000), "04a0860100"},
        {"Extended", SkinValue::fromExtended(1.5), "0500000000000000c0ff3f"},
        {"String", SkinValue::fromString("ab"), "06026162"},
        {"Ident", SkinValue::fromIdent("alClient"), "0708616c436c69656e74"},
        {"False", SkinValue::fromBool(false), "08"},
        {"True", SkinValue::fromBool(true), "09"},
        {"Binary", SkinValue::fromBinary(QByteArray("\x01\x02\x03", 3)), "0a03000000010203"},
        {"Set", SkinValue::fromSet({"fsBold", "fsItalic"}), "0b066673426f6c64086673497461 6c696300"},
        {"LString", SkinValue::fromLString("abc"), "0c03000000616263"},
        {"Nil", SkinValue::nil(), "0d"},
        {"Collection",
         SkinValue::fromCollection({item(std::nullopt, {{"ZLib", SkinValue::fromBool(true)}}),
                                    item(SkinValue::fromInt(5), {})}),
         "0e 01 045a4c696209 00 0205 01 00 00"},
        {"Single", SkinValue::fromSingle(0.5f), "0f0000003f"},
        {"Currency", SkinValue::fromCurrency(12345), "103930000000000000"},
        {"Date", SkinValue::fromDate(2.0), "110000000000000040"},
        {"WString", SkinValue::fromWString(QStringLiteral("中")), "12010000002d4e"},
        {"Int64", SkinValue::fromInt(qint64(1) << 40), "130000000000010000"},
        {"UTF8String", SkinValue::fromUtf8String(QStringLiteral("é")), "1402000000c3a9"},
        {"Double", SkinValue::fromDouble(-1.0), "15000000000000f0bf"},
    };
}

// Spaces in the table group the bytes for the eye and are removed before conversion.
QByteArray hex(const char* text) {
    return QByteArray::fromHex(QByteArray(text).replace(' ', ""));
}

// Wraps one encoded value into a complete stream. The first end closes the property list and the
// second the empty list of children; with either one missing the stream would count as cut short.
QByteArray oneProperty(const QByteArray& encoding) {
    return StreamBytes().raw("TPF0").object("TMainForm", "MainForm").text("P").raw(encoding).end().end();
}

}  // namespace

TEST(FormStream, EveryValueTypeHasItsEncodingAndReadsBack) {
    for (const ValueCase& c : valueCases()) {
        SCOPED_TRACE(c.label);
        const QByteArray expected = oneProperty(hex(c.encodingHex));
        QString error;
        // Compared as hex so that a failure shows the differing bytes.
        EXPECT_EQ(writeFormStream(componentWith(c.value), &error).toHex(), expected.toHex());
        EXPECT_TRUE(error.isEmpty()) << error.toStdString();

        SkinReadReport report;
        // Reads the hand-made bytes, not the writer's output, so that matching mistakes in writer
        // and reader cannot cancel out.
        const SkinComponent read = readFormStream(expected, nullptr, &report);
        EXPECT_TRUE(report.complete) << report.error.toStdString();
        ASSERT_EQ(read.properties.size(), 1);
        EXPECT_EQ(read.properties[0].value.type(), c.value.type());
        EXPECT_EQ(read.properties[0].value, c.value);
    }
}

namespace {

// A form with a collection, nested children and an unregistered class holding a registered child.
QByteArray sampleStream(bool withMystery) {
    StreamBytes s;
    s.raw("TPF0").object("TMainForm", "MainForm").int16("ClientWidth", 867).string("Font.Name", "Tahoma");
    // Type 14 opens a collection, whose items follow until an end byte.
    s.text("EmbeddedFiles").byte(14);
    s.byte(1).string("FileName", "a.png").boolean("ZLib", true).end();
    // An item with an index: type 2 (Int8) and the value 7, then the 1 that opens its property
    // list. The item before has no index and starts with the 1 directly.
    s.byte(2).byte(7).byte(1).string("FileName", "b.png").end();
    s.end();  // items
    s.end();  // root properties
    s.object("TuImage", "Img").boolean("Visible", false).end().end();
    if (withMystery) {
        s.object("TMystery", "M1").int32("Left", 5).end();
        // This child has a registered class although its parent does not. It must disappear with
        // the parent and not move up to the form.
        s.object("TuLable", "Inner").string("Caption", "lost").end().end();
        s.end();
    }
    s.object("TPanel", "Panel1").int8("Left", 3).end();
    // Type 18 is a wide string. Its length of 2 counts UTF-16 units, so four bytes follow.
    s.object("TuLable", "Lab").text("Caption").byte(18).le<qint32>(2).raw(QByteArray("\x2d\x4e\x87\x65", 4)).end().end();
    s.end();  // panel children
    s.end();  // root children
    return s;
}

// The root class TMainForm is not in this set and is read all the same, so the filter decides
// about children, not about the root. A null filter lets all classes through.
const SkinClassFilter kKnownClasses = [](const QByteArray& name) {
    static const QSet<QByteArray> known = {"TuImage", "TPanel", "TuLable"};
    return known.contains(name);
};

}  // namespace

TEST(FormStream, ReadsNestedComponentsAndCollections) {
    SkinReadReport report;
    const SkinComponent root = readFormStream(sampleStream(false), kKnownClasses, &report);
    ASSERT_TRUE(report.complete) << report.error.toStdString();
    // The form, Img, Panel1 and Lab; the root is counted too.
    EXPECT_EQ(report.componentsRead, 4);
    EXPECT_EQ(root.className, "TMainForm");
    EXPECT_EQ(root.name, "MainForm");
    // property gives a null pointer for a name that is not there, so this is checked before the
    // first access.
    ASSERT_NE(root.property("ClientWidth"), nullptr);
    EXPECT_EQ(root.property("ClientWidth")->value.toInt(), 867);
    EXPECT_EQ(root.property("Font.Name")->value.toString(), "Tahoma");

    const SkinValue& files = root.property("EmbeddedFiles")->value;
    ASSERT_EQ(files.type(), SkinValueType::Collection);
    ASSERT_EQ(files.collectionItems().size(), 2);
    EXPECT_FALSE(files.collectionItems()[0].index.has_value());
    EXPECT_EQ(files.collectionItems()[0].property("FileName")->value.toString(), "a.png");
    EXPECT_TRUE(files.collectionItems()[0].property("ZLib")->value.toBool());
    ASSERT_TRUE(files.collectionItems()[1].index.has_value());
    EXPECT_EQ(files.collectionItems()[1].index->toInt(), 7);

    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].className, "TuImage");
    EXPECT_FALSE(root.children[0].property("Visible")->value.toBool());
    const SkinComponent& panel = root.children[1];
    ASSERT_EQ(panel.children.size(), 1);
    EXPECT_EQ(panel.children[0].name, "Lab");
    EXPECT_EQ(panel.children[0].property("Caption")->value.toString(), QStringLiteral("中文"));
    EXPECT_EQ(root.componentCount(), 4);

    // Writing the tree again must give the identical bytes, so nothing of the stream may be lost
    // in the tree.
    EXPECT_EQ(writeFormStream(root), sampleStream(false));
}

TEST(FormStream, UnregisteredClassIsSkippedWithItsChildren) {
    SkinReadReport report;
    const SkinComponent root = readFormStream(sampleStream(true), kKnownClasses, &report);
    EXPECT_TRUE(report.complete) << report.error.toStdString();
    // Just the outermost skipped class is reported. Inner goes unmentioned, and neither it nor M1
    // is part of the count below.
    EXPECT_EQ(report.skippedClasses, QList<QByteArray>{"TMystery"});
    EXPECT_EQ(report.componentsRead, 4);
    ASSERT_EQ(root.children.size(), 2);
    EXPECT_EQ(root.children[0].name, "Img");
    EXPECT_EQ(root.children[1].name, "Panel1");
    EXPECT_EQ(root.children[1].children[0].name, "Lab");
    // Without the skipped component the tree is the one of the stream that never had it.
    EXPECT_EQ(root, readFormStream(sampleStream(false), kKnownClasses));
}

TEST(FormStream, EveryTruncationKeepsWhatWasRead) {
    const QByteArray full = sampleStream(true);
    const SkinComponent whole = readFormStream(full, kKnownClasses);
    int previousCount = 0;
    // The loop ends one byte before the full size, so even a stream that lacks nothing but its
    // last end byte must be reported as incomplete.
    for (qsizetype n = 0; n < full.size(); ++n) {
        SkinReadReport report;
        const SkinComponent partial = readFormStream(full.left(n), kKnownClasses, &report);
        ASSERT_FALSE(report.complete) << n;
        ASSERT_FALSE(report.error.isEmpty()) << n;
        // componentCount includes the component it is called on, so a tree without a root would
        // still count as one. The empty class name tells that case apart.
        const int count = partial.className.isEmpty() ? 0 : partial.componentCount();
        // More bytes may not lead to fewer components. This would fail if an error inside the
        // skipped component, or in a late property, threw away finished parts of the tree.
        ASSERT_GE(count, previousCount) << "a longer prefix kept fewer components at " << n;
        ASSERT_LE(count, whole.componentCount());
        previousCount = count;
    }
    // Each component is complete some bytes before the stream ends, so the longest prefix must
    // already hold them all.
    EXPECT_EQ(previousCount, whole.componentCount());
}

TEST(FormStream, TruncationInsideAValueKeepsTheComponentsAround) {
    const QByteArray full = sampleStream(false);
    // The last "Caption" in the stream belongs to Lab. Seven bytes further stands the value's type
    // byte; the cut at 7 + 3 leaves that byte and two of the four length bytes.
    const qsizetype captionAt = full.lastIndexOf("Caption");
    SkinReadReport report;
    // Cut in the middle of the WString value of Lab's caption.
    const SkinComponent root = readFormStream(full.left(captionAt + 7 + 3), kKnownClasses, &report);
    EXPECT_FALSE(report.complete);
    // The error is placed at the start of the value that could not be read, not at the point where
    // the bytes ran out.
    EXPECT_EQ(report.errorOffset, captionAt + 7);
    ASSERT_EQ(root.children.size(), 2);
    ASSERT_EQ(root.children[1].children.size(), 1);
    EXPECT_EQ(root.children[1].children[0].name, "Lab");
    // A property whose value is incomplete is dropped as a whole, while the component that owns it
    // stays.
    EXPECT_TRUE(root.children[1].children[0].properties.isEmpty());
    EXPECT_EQ(root.property("ClientWidth")->value.toInt(), 867);
}

TEST(FormStream, DamageStopsReadingAndKeepsWhatCameBefore) {
    struct Case {
        const char* label;
        QByteArray stream;
        int propertiesKept;
    };
    // Leaves the property list open behind one good property, so that each case can append its
    // damage there. That good property is the one counted as kept.
    const auto base = [] { return StreamBytes().raw("TPF0").object("TMainForm", "F").int8("Left", 1); };
    // An unknown type has no known length, so the reader cannot step over it. The wide text claims
    // 0x40000000 units, which is 0x80000000 bytes: too much for a signed 32-bit number, so a
    // length computed in one would turn negative and could pass a check. A set ends with an empty
    // name, which the last case leaves out.
    const std::vector<Case> cases = {
        {"unknown value type", base().text("Top").byte(0x30).end().end(), 1},
        {"collection item without list marker",
         base().text("EmbeddedFiles").byte(14).byte(2).byte(0).string("FileName", "x").end().end().end(), 1},
        {"negative long text length", base().text("Hint").byte(12).le<qint32>(-1).end().end(), 1},
        {"text longer than the stream", base().text("Hint").byte(20).le<qint32>(1000).raw("abc").end().end(), 1},
        {"wide text longer than the stream", base().text("Hint").byte(18).le<qint32>(0x40000000).end().end(), 1},
        {"set without its end", base().text("Style").byte(11).text("fsBold"), 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        SkinReadReport report;
        const SkinComponent root = readFormStream(c.stream, nullptr, &report);
        EXPECT_FALSE(report.complete);
        EXPECT_FALSE(report.error.isEmpty());
        EXPECT_EQ(root.className, "TMainForm");
        EXPECT_EQ(root.properties.size(), c.propertiesKept);
    }
}

TEST(FormStream, BadSignatureGivesAnEmptyTree) {
    // The signature is checked before anything else: a short one and one with a wrong last
    // character both give no root and an error at offset 0.
    for (const QByteArray& bytes : {QByteArray(), QByteArray("TPF"), QByteArray("TPF1\x09TMainForm\x01" "F\0\0", 16)}) {
        SkinReadReport report;
        const SkinComponent root = readFormStream(bytes, nullptr, &report);
        EXPECT_TRUE(root.className.isEmpty());
        EXPECT_FALSE(report.complete);
        EXPECT_EQ(report.errorOffset, 0);
    }
}

TEST(FormStream, FilerPrefixesRoundTripExactly) {
    // A byte from 0xF0 up in front of a class name is a prefix, with flags in its low half: 1
    // inherited, 2 child position, 4 inline. With flag 2 the position follows as a typed integer,
    // so 0xF2 03 and 300 is an Int16 position, and 0xF6 02 01 an inline child at position 1.
    const QByteArray stream = StreamBytes()
                                  .raw("TPF0")
                                  .byte(0xF1)
                                  .object("TMainForm", "F")
                                  .end()
                                  .byte(0xF2)
                                  .byte(3)
                                  .le<qint16>(300)
                                  .object("TuImage", "A")
                                  .end()
                                  .end()
                                  .byte(0xF6)
                                  .byte(2)
                                  .byte(1)
                                  .object("TPanel", "B")
                                  .end()
                                  .end()
                                  .byte(0xF0)
                                  .object("TPanel", "C")
                                  .end()
                                  .end()
                                  .end();
    SkinReadReport report;
    const SkinComponent root = readFormStream(stream, nullptr, &report);
    ASSERT_TRUE(report.complete) << report.error.toStdString();
    EXPECT_EQ(root.filerFlags, SkinFilerFlag::Inherited);
    ASSERT_EQ(root.children.size(), 3);
    EXPECT_EQ(root.children[0].filerFlags, SkinFilerFlag::ChildPos);
    EXPECT_EQ(root.children[0].filerPosition, 300);
    // The integer type is kept next to the number, since the writer has to repeat the position in
    // the same width.
    EXPECT_EQ(root.children[0].filerPositionType, SkinValueType::Int16);
    EXPECT_EQ(root.children[1].filerFlags, SkinFilerFlag::ChildPos | SkinFilerFlag::Inline);
    EXPECT_EQ(root.children[1].filerPosition, 1);
    // A prefix of 0xF0 carries no flags. It has to be remembered on its own, or the writer would
    // leave the byte out.
    EXPECT_TRUE(root.children[2].hasFilerPrefix);
    EXPECT_EQ(root.children[2].filerFlags, SkinFilerFlags());
    EXPECT_EQ(writeFormStream(root).toHex(), stream.toHex());

    // A child position that is not an integer ends reading there.
    const QByteArray bad = StreamBytes().raw("TPF0").object("TMainForm", "F").end().byte(0xF2).byte(6).text("x");
    SkinReadReport badReport;
    // The appended bytes are a well-formed TPanel. That it does not show up proves that reading
    // stopped at the text and did not step over it.
    const SkinComponent partial = readFormStream(bad + QByteArray("\x06TPanel\x01P\0\0\0\0", 11), nullptr, &badReport);
    EXPECT_FALSE(badReport.complete);
    EXPECT_TRUE(partial.children.isEmpty());

    // A class name of 240 bytes or more is readable only behind a prefix, and is written back behind it.
    const QByteArray longClass(250, 'T');
    // The length byte in front of a class name explains the limit: 240 is 0xF0, so a length from
    // there on would be taken for a prefix. Behind a real prefix, 250 (0xFA) is read as a length.
    const QByteArray prefixed = StreamBytes().raw("TPF0").byte(0xF0).object(longClass, "L").end().end();
    SkinReadReport longReport;
    const SkinComponent longRoot = readFormStream(prefixed, nullptr, &longReport);
    ASSERT_TRUE(longReport.complete) << longReport.error.toStdString();
    EXPECT_EQ(longRoot.className, longClass);
    EXPECT_EQ(writeFormStream(longRoot).toHex(), prefixed.toHex());
}

TEST(FormStream, DeepNestingStopsInsteadOfOverflowing) {
    StreamBytes lists;
    lists.raw("TPF0").object("TMainForm", "F").text("Deep");
    // Each 1 opens a list inside the one before. Without a depth limit, a few thousand bytes would
    // drive the reader into as many nested calls.
    for (int i = 0; i < 5000; ++i)
        lists.byte(1);
    SkinReadReport report;
    SkinComponent root = readFormStream(lists, nullptr, &report);
    EXPECT_FALSE(report.complete);
    // The half-read list is not kept as a value, so the property goes with it.
    EXPECT_TRUE(root.properties.isEmpty());

    StreamBytes objects;
    objects.raw("TPF0");
    // The single end closes the properties and leaves the children open, so each object becomes
    // the child of the one before.
    for (int i = 0; i < 5000; ++i)
        objects.object("TPanel", "P").end();
    root = readFormStream(objects, nullptr, &report);
    EXPECT_FALSE(report.complete);
    // Each level holds one component: the root plus kSkinMaxNesting levels below it are kept.
    EXPECT_EQ(root.componentCount(), kSkinMaxNesting + 1);
}

TEST(FormStream, WriterRefusesTreesTheStreamCannotHold) {
    struct Case {
        const char* label;
        SkinComponent tree;
    };
    // The tree already has one valid property, so a refusal can come from the added one alone.
    const auto withProperty = [](const QByteArray& name, const SkinValue& value) {
        SkinComponent c = componentWith(SkinValue::fromInt(1));
        c.properties.append({name, value});
        return c;
    };
    SkinComponent emptyChildClass = componentWith(SkinValue::fromInt(1));
    // An empty class name would be written as a zero byte, which is the end mark of the list of
    // children.
    emptyChildClass.children.append(SkinComponent());
    SkinComponent longClass = componentWith(SkinValue::fromInt(1));
    longClass.className = QByteArray(240, 'T');
    // Several rows fail for the same reason: an empty property name, an empty set member and a
    // Null in a list would each be written as the zero byte that ends their list. Names and
    // identifiers have a one-byte length, so 256 does not fit. A collection index must be an
    // integer of at most 32 bits.
    const std::vector<Case> cases = {
        {"empty child class name", emptyChildClass},
        {"empty property name", withProperty("", SkinValue::fromInt(1))},
        {"property name over 255 bytes", withProperty(QByteArray(256, 'a'), SkinValue::fromInt(1))},
        {"empty set member", withProperty("S", SkinValue::fromSet({"a", ""}))},
        {"Null list item", withProperty("L", SkinValue::fromList({SkinValue::null()}))},
        {"text index", withProperty("C", SkinValue::fromCollection({item(SkinValue::fromString("x"), {})}))},
        {"Int64 index", withProperty("C", SkinValue::fromCollection({item(SkinValue::fromInt(1LL << 40), {})}))},
        {"identifier over 255 bytes", withProperty("I", SkinValue::fromIdent(QByteArray(256, 'a')))},
        {"class name of 240 bytes without a prefix", longClass},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        QString error;
        // A refusal gives no bytes at all, not the part written so far, and says why.
        EXPECT_TRUE(writeFormStream(c.tree, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}

TEST(FormStream, NamesKeepTheirStoredBytesUntilChanged) {
    const QByteArray stream =
        StreamBytes().raw("TPF0").object("TMainForm", "\x96\xff" "F").end().object("TPanel", "P\xe4").end().end().end();
    SkinComponent root = readFormStream(stream, nullptr);
    // Neither 0x96 nor 0xFF can start a character in UTF-8, so both become replacement characters.
    // The readable name alone could not be turned back into the stored bytes, which is why
    // nameBytes is kept beside it.
    EXPECT_EQ(root.name, QString(QChar::ReplacementCharacter) + QChar::ReplacementCharacter + "F");
    EXPECT_EQ(writeFormStream(root).toHex(), stream.toHex());
    // Changes the name but not nameBytes. The writer has to notice that the two no longer match
    // and encode the new name as UTF-8.
    root.children[0].name = QStringLiteral("面板");
    const SkinComponent renamed = readFormStream(writeFormStream(root), nullptr);
    EXPECT_EQ(renamed.children[0].nameBytes, QStringLiteral("面板").toUtf8());
    // The root was not renamed, so its original bytes must come through a second round as well.
    EXPECT_EQ(renamed.nameBytes, QByteArray("\x96\xff" "F"));
}
