// The readable text form: parsing every construct, writing it back, and the text → stream → text round trip.
#include <gtest/gtest.h>

#include <QFile>

#include "ui/skin/float80.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"

using namespace oru::ui;

namespace {

// Every construct of the text form in one skin.
QByteArray sampleText() {
    QFile file(QStringLiteral(ORU_SOURCE_DIR "/tests/skin/data/sample_skin.txt"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A failed parse is recorded with its line and message, and the caller gets a default component,
// so later checks run against an empty tree instead of an empty optional.
SkinComponent parseOrFail(const QByteArray& text) {
    SkinTextError error;
    std::optional<SkinComponent> tree = parseSkinText(text, &error);
    EXPECT_TRUE(tree.has_value()) << error.toString().toStdString();
    return tree.value_or(SkinComponent());
}

// The result is a reference into the component, so the component must outlive it; callers keep the
// tree in a local variable for that reason. The fallback is static so that the reference stays
// valid after the return when the property is absent.
const SkinValue& valueOf(const SkinComponent& c, const char* name) {
    static const SkinValue missing;
    const SkinProperty* p = c.property(name);
    EXPECT_NE(p, nullptr) << name;
    return p ? p->value : missing;
}

}  // namespace

TEST(FormText, ParsesEveryConstruct) {
    const SkinComponent root = parseOrFail(sampleText());
    EXPECT_EQ(root.className, "TMainForm");
    EXPECT_EQ(root.name, "MainForm");

    // Pairs a property of the sample with the type its literal must get. The parser picks the type
    // from the spelling and size of the value, with no knowledge of what the property means.
    struct Case {
        const char* name;
        SkinValueType type;
    };
    // Integers take the smallest signed type that holds them: 255 exceeds the Int8 maximum of 127
    // and becomes Int16, and 4294967296 is 2^32 and needs Int64. A name with a point, such as
    // Font.Style, is one flat property name and not a nested object. Nil and Null are two distinct
    // types, and an empty collection is still a Collection.
    const std::vector<Case> types = {
        {"Left", SkinValueType::Int8},          {"ClientWidth", SkinValueType::Int16},
        {"Color", SkinValueType::Ident},        {"TransparentColorValue", SkinValueType::Int32},
        {"Caption", SkinValueType::String},     {"Hint", SkinValueType::WString},
        {"Font.Style", SkinValueType::Set},     {"Anchors", SkinValueType::Set},
        {"AlphaBlendValue", SkinValueType::Int16}, {"Ratio", SkinValueType::Extended},
        {"Small", SkinValueType::Single},       {"Wide", SkinValueType::Double},
        {"When", SkinValueType::Date},          {"Price", SkinValueType::Currency},
        {"Big", SkinValueType::Int64},          {"Flags", SkinValueType::True},
        {"Off", SkinValueType::False},          {"Nothing", SkinValueType::Nil},
        {"Void", SkinValueType::Null},          {"Items.Strings", SkinValueType::List},
        {"Picture.Data", SkinValueType::Binary}, {"EmbeddedFiles", SkinValueType::Collection},
        {"Nada", SkinValueType::Collection},    {"OnClick", SkinValueType::Ident},
    };
    // The types are checked before the contents because the accessors below each suit a particular
    // kind of value.
    for (const Case& c : types) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(valueOf(root, c.name).type(), c.type);
    }
    EXPECT_EQ(valueOf(root, "TransparentColorValue").toInt(), -16777201);
    EXPECT_EQ(valueOf(root, "Caption").toString(), "It's \r\ntwo lines joined");
    EXPECT_EQ(valueOf(root, "Hint").toString(), QStringLiteral("开始游戏"));
    EXPECT_EQ(valueOf(root, "Font.Style").setMembers(), (QList<QByteArray>{"fsBold", "fsItalic"}));
    EXPECT_EQ(valueOf(root, "AlphaBlendValue").toInt(), 255);
    EXPECT_DOUBLE_EQ(valueOf(root, "Ratio").toDouble(), 1.5);
    EXPECT_DOUBLE_EQ(valueOf(root, "Small").toDouble(), 0.25);
    EXPECT_DOUBLE_EQ(valueOf(root, "Wide").toDouble(), -2.5);
    EXPECT_DOUBLE_EQ(valueOf(root, "When").toDouble(), 45000.5);
    EXPECT_DOUBLE_EQ(valueOf(root, "Price").toDouble(), 15.0);
    EXPECT_EQ(valueOf(root, "Big").toInt(), 4294967296LL);
    EXPECT_EQ(valueOf(root, "Color").toIdent(), "clBtnFace");
    EXPECT_EQ(valueOf(root, "OnClick").toIdent(), "FormClick");

    const QList<SkinValue>& items = valueOf(root, "Items.Strings").listItems();
    // Fatal, because the lines below index the list. The fourth item is itself a list, which shows
    // that lists nest.
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[1].toString(), "two");
    EXPECT_EQ(items[2].toInt(), 3);
    ASSERT_EQ(items[3].listItems().size(), 1);
    EXPECT_EQ(valueOf(root, "Picture.Data").binary(), QByteArray::fromHex("0954506E67496D6167650102"));

    const QList<SkinCollectionItem>& files = valueOf(root, "EmbeddedFiles").collectionItems();
    ASSERT_EQ(files.size(), 2);
    // The index is optional: an item written without a bracketed number has none, which differs
    // from having index 0. The second item carries an explicit 2 although it stands at position 1.
    EXPECT_FALSE(files[0].index.has_value());
    EXPECT_TRUE(files[0].property("ZLib")->value.toBool());
    ASSERT_TRUE(files[1].index.has_value());
    EXPECT_EQ(files[1].index->toInt(), 2);
    EXPECT_EQ(files[1].property("FileName")->value.toString(), "b.png");
    EXPECT_TRUE(valueOf(root, "Nada").collectionItems().isEmpty());

    ASSERT_EQ(root.children.size(), 3);
    // A position in brackets after the class name sets both the flag and the number. The other two
    // flags come from the keyword that opens the object, and neither needs a position.
    EXPECT_EQ(root.children[0].filerFlags, SkinFilerFlag::ChildPos);
    EXPECT_EQ(root.children[0].filerPosition, 3);
    EXPECT_EQ(root.children[1].filerFlags, SkinFilerFlag::Inherited);
    EXPECT_EQ(root.children[1].children[0].filerFlags, SkinFilerFlag::Inline);
    EXPECT_EQ(root.children[1].children[0].className, "TFrame1");
    // An object may leave out its name; the single word after the keyword is then taken as the
    // class.
    EXPECT_TRUE(root.children[2].name.isEmpty());
    EXPECT_EQ(root.children[2].className, "TuImage");
}

// The same text is input and expected output, so a change in indentation, quoting, number format
// or bracket placement fails here. Closing brackets share the line of the last element, as in "1)"
// and "0102}", and an empty list stays on one line. Control characters leave the quotes as #13#10
// with no plus sign between the parts. Suffixes keep the type: 1.0s stays Single and -5c stays
// Currency, while a plain 0.1 is Extended.
TEST(FormText, WritesTheFrameworkLayout) {
    const QByteArray text = "object F: TForm\n"
                            "  Caption = 'It''s'#13#10'ok'\n"
                            "  Hint = '中文'#9\n"
                            "  Items = (\n"
                            "    'a'\n"
                            "    1)\n"
                            "  Empty = ()\n"
                            "  Style = [fsBold, fsItalic]\n"
                            "  Data = {\n"
                            "    0102}\n"
                            "  Ratio = 0.1\n"
                            "  Small = 1.0s\n"
                            "  Price = -5c\n"
                            "  Files = <\n"
                            "    item [2]\n"
                            "      Name = 'x'\n"
                            "    end\n"
                            "    item\n"
                            "    end>\n"
                            "  object B: TButton [1]\n"
                            "    inline C: TFrame\n"
                            "    end\n"
                            "  end\n"
                            "end\n";
    QString error;
    EXPECT_EQ(writeSkinText(parseOrFail(text), &error).toStdString(), text.toStdString());
    EXPECT_TRUE(error.isEmpty()) << error.toStdString();
}

TEST(FormText, LongTextsAndBinaryWrapAndReadBack) {
    SkinComponent root;
    root.className = "TForm";
    root.name = "F";
    // 221 characters in total, with an apostrophe after the 150th, so the text must break into
    // several quoted parts and also double a quote.
    root.properties.append({"Long", SkinValue::fromString(QString(150, u'a') + "'" + QString(70, u'b'))});
    root.properties.append({"Data", SkinValue::fromBinary(QByteArray(100, '\x5a'))});
    const QByteArray text = writeSkinText(root);
    // A broken text ends its line with a plus sign. Without it the parser would take the next line
    // as something other than a continuation.
    EXPECT_TRUE(text.contains("' +\n    '")) << text.toStdString();
    // A full line of binary data holds 32 bytes, or 64 digits. The replacement turns 64 fives into
    // 32 pairs of 5A. The 100 bytes therefore fill three such lines and leave 4 bytes for a
    // fourth.
    EXPECT_TRUE(text.contains("\n    " + QByteArray(64, '5').replace("55", "5A") + "\n")) << text.toStdString();
    for (const QByteArray& line : text.split('\n'))
        EXPECT_LE(line.size(), 80) << line.toStdString();
    EXPECT_EQ(parseOrFail(text), root);
}

// Follows one tree from text to stream, back to a tree, to text and to a tree again. Text is
// compared with the writer's own output and not with the sample, since the sample may be laid out
// differently and still mean the same.
TEST(FormText, CompileDecompileCompileIsByteIdentical) {
    const SkinComponent tree = parseOrFail(sampleText());
    const QByteArray stream1 = writeFormStream(tree);
    ASSERT_FALSE(stream1.isEmpty());
    SkinReadReport report;
    const SkinComponent read = readFormStream(stream1, nullptr, &report);
    // An incomplete read still returns a component, so the report has to be checked before the
    // tree is used.
    ASSERT_TRUE(report.complete) << report.error.toStdString();
    QString error;
    const QByteArray text = writeSkinText(read, &error);
    ASSERT_FALSE(text.isEmpty()) << error.toStdString();
    const SkinComponent again = parseOrFail(text);
    EXPECT_EQ(again, tree);
    // Hexadecimal makes a mismatch readable in the failure output.
    EXPECT_EQ(writeFormStream(again).toHex(), stream1.toHex());
    EXPECT_EQ(writeSkinText(again), text);
}

// The stream reads a first byte of 0xF0 or more as a filer prefix, so a class name whose length byte is that large
// goes behind an empty prefix; shorter ones get none.
TEST(FormText, LongClassNamesCompileBehindAPrefix) {
    // 239 is 0xEF, the longest name that needs no prefix; 240 is 0xF0, the first that does; 255 is
    // the most a one-byte length can state.
    for (const int length : {239, 240, 255}) {
        SCOPED_TRACE(length);
        const QByteArray className(length, 'T');
        const QByteArray text = "object F: " + className + "\n  Tag = 1\nend\n";
        const SkinComponent tree = parseOrFail(text);
        const QByteArray stream = writeFormStream(tree);
        ASSERT_FALSE(stream.isEmpty());
        // Offset 4 is the first byte after the TPF0 signature. For 239 it is the length byte
        // itself; for 240 and 255 it is the empty prefix 0xF0, with the length behind it.
        EXPECT_EQ(quint8(stream.at(4)), length >= 240 ? 0xF0 : length);
        SkinReadReport report;
        const SkinComponent read = readFormStream(stream, nullptr, &report);
        ASSERT_TRUE(report.complete) << report.error.toStdString();
        // The empty prefix must leave no trace: the tree read back carries no extra flag, and the
        // text below shows none.
        EXPECT_EQ(read, tree);
        EXPECT_EQ(writeSkinText(read), text);
    }
}

TEST(FormText, FloatsKeepEveryBit) {
    // Edge values of each format: the largest Single, the smallest subnormal Single and Double,
    // negative zero, a negative date with a fraction, and a Currency one unit above the lowest
    // 64-bit integer. Too few written digits would change the last bit of some of them.
    std::vector<SkinValue> values = {
        SkinValue::fromSingle(3.4028234663852886e38f), SkinValue::fromSingle(1e-45f), SkinValue::fromSingle(-0.0f),
        SkinValue::fromDouble(0.1),  SkinValue::fromDouble(5e-324), SkinValue::fromDate(-693594.25),
        SkinValue::fromExtended(-0.0), SkinValue::fromExtended(1e300), SkinValue::fromCurrency(-9223372036854775807LL),
    };
    // These need an 80-bit long double on the host. 0.1L has more mantissa bits than a double, and
    // 1e4000 and 3.6e-4951 lie outside the range of a double.
    if (hostHasFloat80()) {
        values.push_back(*SkinValue::fromFloatBytes(SkinValueType::Extended, longDoubleToFloat80(0.1L)));
        values.push_back(*SkinValue::fromFloatBytes(SkinValueType::Extended, longDoubleToFloat80(1e4000L)));
        values.push_back(*SkinValue::fromFloatBytes(SkinValueType::Extended, longDoubleToFloat80(3.6e-4951L)));
    }
    // All the properties share the name V. Duplicates are kept in order, so the values are matched
    // by position, because a lookup by name could not tell them apart.
    SkinComponent root;
    root.className = "TForm";
    for (const SkinValue& v : values)
        root.properties.append({"V", v});
    const QByteArray text = writeSkinText(root);
    const SkinComponent back = parseOrFail(text);
    ASSERT_EQ(back.properties.size(), root.properties.size()) << text.toStdString();
    for (size_t i = 0; i < values.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(back.properties[qsizetype(i)].value.type(), values[i].type());
        // Raw contents are compared because -0.0 == 0.0 holds for floating-point numbers, and a
        // lost sign would go unnoticed.
        EXPECT_EQ(back.properties[qsizetype(i)].value.rawBytes().toHex(), values[i].rawBytes().toHex());
        EXPECT_EQ(back.properties[qsizetype(i)].value.rawInt(), values[i].rawInt());
    }
}

TEST(FormText, ErrorsNameTheirLine) {
    struct Case {
        const char* text;
        int line;
        const char* message;
    };
    const std::vector<Case> cases = {
        {"object F: TForm\n  Caption = 'abc\nend\n", 2, "unterminated text"},
        {"object F: TForm\n  Left = 12x\nend", 2, "bad number"},
        {"object F: TForm\n  Data = {0A1}\nend", 2, "odd number of hexadecimal digits"},
        {"object F: TForm\n  Data = {0G}\nend", 2, "hexadecimal digit expected"},
        {"object F: TForm\n  Left = 1\n", 3, "end expected"},
        {"object F: TForm\nend\nextra", 3, "text after the root object's end"},
        {"thing F: TForm\nend", 1, "object, inherited or inline expected"},
        {"object F: TForm\n  S = [a, ]\nend", 2, "set member expected"},
        {"object F: TForm\n  L = (1\nend", 3, "')' expected"},
        {"object F: TForm\n  N = 99999999999999999999\nend", 2, "number out of range"},
        {"object F: TForm\n  N = -$8000000000000001\nend", 2, "number out of range"},
        {"object F: TForm\n  X = 1e5000\nend", 2, "number out of range"},
        {"object F: TForm\n  X = 1e39s\nend", 2, "number out of range"},
        {"object F: TForm\n  C = 1.5c\nend", 2, "currency is written in whole ten-thousandths"},
        {"object F: TForm\n  T = #70000\nend", 2, "character code above 65535"},
        {"object F: TForm\n  T = 'a' +\nend", 3, "text expected after +"},
        {"object F: TForm\n  L = (Null)\nend", 2, "Null cannot be a list item"},
        {"object F: TForm\n  object B: TButton\n  end\n  Left = 1\nend", 4,
         "properties must come before the child objects"},
        {"object F: TForm\n  C = <\n    thing\n  end>\nend", 3, "item expected"},
        {"object F: TForm\n  C = <\n    item\n      inline = 1\n    end>\nend", 4, "'inline' cannot name a property"},
        {"object F: TForm [x]\nend", 1, "child position must be a 32-bit integer"},
        {"object F: TForm\n  = 1\nend", 2, "property name expected"},
        {"", 1, "object, inherited or inline expected"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SkinTextError error;
        EXPECT_FALSE(parseSkinText(c.text, &error).has_value());
        EXPECT_EQ(error.line, c.line);
        EXPECT_EQ(error.message.toStdString(), c.message);
    }
    // Only the rejection is fixed here; the line and wording for this input are left open.
    EXPECT_EQ(parseSkinText("object F: TForm\n  $ = 1\nend")
                  .has_value(),
              false);
}

// The writer must refuse whatever the parser could not read back as the same tree. An empty result
// signals the refusal, and the error text gives the reason.
TEST(FormText, WriterRefusesNamesTheTextCannotHold) {
    // The component name stays empty, which the writer accepts, so the refusal comes from the
    // given property name or value.
    const auto with = [](const QByteArray& name, const SkinValue& value) {
        SkinComponent c;
        c.className = "TForm";
        c.properties.append({name, value});
        return c;
    };
    SkinComponent badComponentName;
    badComponentName.className = "TForm";
    badComponentName.name = "two words";
    SkinComponent badClass;
    badClass.className = "T-Form";
    // "end" would close the object, and an identifier True would read back as a boolean, changing
    // its type. A point is allowed in a property name such as Font.Style but not in a set member.
    const std::vector<std::pair<const char*, SkinComponent>> cases = {
        {"spaced property name", with("Bad Name", SkinValue::fromInt(1))},
        {"reserved property name", with("end", SkinValue::fromInt(1))},
        {"identifier reading back as a boolean", with("P", SkinValue::fromIdent("True"))},
        {"identifier with a space", with("P", SkinValue::fromIdent("a b"))},
        {"set member with a point", with("P", SkinValue::fromSet({"a.b"}))},
        {"component name", badComponentName},
        {"class name", badClass},
    };
    for (const auto& [label, tree] : cases) {
        SCOPED_TRACE(label);
        QString error;
        EXPECT_TRUE(writeSkinText(tree, &error).isEmpty());
        EXPECT_FALSE(error.isEmpty());
    }
}
