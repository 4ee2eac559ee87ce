// Version texts of executables: PE version resources made by our generator, damaged images, and the ELF note of our
// own launcher.
#include <gtest/gtest.h>
#include <QTemporaryDir>
#include <QtEndian>

#include "pe_image_builder.h"
#include "platform/elf_version_note.h"
#include "platform/pe_version_info.h"
#include "platform/version_resources.h"
#include "support/test_files.h"

using namespace oru::platform;
using oru::testing::BuildPeImage;
using oru::testing::PeFixture;
// Checks how a description and a version text are found in executables, and that whatever cannot
// be read gives empty texts. The PE tests build an image in memory, overwrite single fields and
// hand the bytes to the reader; the builder reports where its structures lie in a PeLayout, so the
// damage can be aimed. The ELF tests assemble their images by hand in elfWithNote. Two further
// tests go through the functions that take a path.
constexpr auto fixture = oru::testing::MakePeFixture;
using oru::testing::PeLayout;

namespace {

const QString kLauncher = QStringLiteral("游戏登陆器");
const QString kModule = QStringLiteral("game Module");

// An empty expected text means that the reader must not find one.
struct PeCase {
    const char* name;
    PeFixture fixture;
    QString description;
    QString version;
};

TEST(VersionResources, ReadsTheTextsOfGeneratedImages) {
    PeFixture plus = fixture(kModule, QStringLiteral("23.7.21.0"));
    plus.pe32Plus = true;
    PeFixture english = fixture(kLauncher, QStringLiteral("1.2"));
    // Language and code page together name the string table to look for: 0x0409 and 0x04E4 give
    // 040904E4. No table name is set here, so the built table has to follow these two fields.
    english.language = 0x0409;
    english.codePage = 0x04E4;
    PeFixture otherTable = fixture(kModule, QStringLiteral("1.0"));
    // The table gets a name that the translation entry does not mention, so its texts must not be
    // returned even though they are there.
    otherTable.tableName = QStringLiteral("040904B0");
    PeFixture noTranslation = fixture(kModule, QStringLiteral("1.0"));
    // The string table is still in the image, but without a translation entry nothing says which
    // table to use.
    noTranslation.withTranslation = false;
    PeFixture lowerTable = fixture(kModule, QStringLiteral("2.0"));
    lowerTable.tableName = QStringLiteral("080404b0");
    PeFixture byteLengths = fixture(kLauncher, QStringLiteral("3.1.4"));
    // String lengths may be given in bytes instead of UTF-16 units. Read as units, such a length
    // would be twice too large, so the reader has to cope with both.
    byteLengths.textLengthInBytes = true;
    PeFixture noResource = fixture(kModule, QStringLiteral("1.0"));
    noResource.withResource = false;
    PeFixture onlyVersion = fixture(QString(), QStringLiteral("5.5"));

    const PeCase cases[] = {
        {"PE32", fixture(kModule, QStringLiteral("1.0.0.7")), kModule, QStringLiteral("1.0.0.7")},
        {"PE32+", plus, kModule, QStringLiteral("23.7.21.0")},
        {"English table 040904E4", english, kLauncher, QStringLiteral("1.2")},
        {"table of another translation", otherTable, QString(), QString()},
        {"no translation entry", noTranslation, QString(), QString()},
        {"table key in lower case", lowerTable, kModule, QStringLiteral("2.0")},
        {"string lengths counted in bytes", byteLengths, kLauncher, QStringLiteral("3.1.4")},
        {"no resource", noResource, QString(), QString()},
        {"no description entry", onlyVersion, QString(), QStringLiteral("5.5")},
    };
    for (const PeCase& c : cases) {
        const VersionTexts texts = ReadPeVersionTexts(BuildPeImage(c.fixture));
        EXPECT_EQ(texts.description, c.description) << c.name;
        EXPECT_EQ(texts.version, c.version) << c.name;
    }
}

TEST(VersionResources, ReadsFilesByPath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString game = dir.filePath(QStringLiteral("Game.exe"));
    ASSERT_TRUE(oru::testing::WritePeImage(game, fixture(kModule, QStringLiteral("9.8.7.6"))));
    EXPECT_EQ(GetFileDescription(game), kModule);
    EXPECT_EQ(GetFileVersionText(game), QStringLiteral("9.8.7.6"));

    const QString text = dir.filePath(QStringLiteral("readme.txt"));
    // These 19 bytes begin like an executable but end before offset 0x3C, where the position of
    // the PE header is stored.
    oru::testing::writeAll(text, "MZ but nothing else");
    EXPECT_EQ(GetFileDescription(text), QString());
    EXPECT_EQ(GetFileDescription(dir.filePath(QStringLiteral("missing.exe"))), QString());
    const QString empty = dir.filePath(QStringLiteral("empty.exe"));
    oru::testing::writeAll(empty, QByteArray());
    EXPECT_EQ(GetFileVersionText(empty), QString());
}

TEST(VersionResources, TruncatedImagesGiveEmptyOrWholeTexts) {
    for (bool plus : {false, true}) {
        PeFixture f = fixture(kModule, QStringLiteral("1.2.3.4"));
        f.pe32Plus = plus;
        PeLayout layout;
        const QByteArray image = BuildPeImage(f, &layout);
        // Tries each possible cut, so that every bounds check in the reader gets hit at its exact
        // edge.
        for (qsizetype size = 0; size < image.size(); ++size) {
            const VersionTexts texts = ReadPeVersionTexts(QByteArrayView(image).first(size));
            // As long as part of the version block is missing, both texts must be empty and not
            // cut short. From the block's end on, the cut takes away just what lies behind it.
            if (size < layout.versionInfo + layout.versionInfoSize) {
                EXPECT_TRUE(texts.description.isEmpty() && texts.version.isEmpty()) << size;
            } else {
                EXPECT_EQ(texts.description, kModule) << size;
            }
        }
    }
}

// One damage done to a well-formed image, at a place the layout names.
struct Damage {
    const char* name;
    // A pointer to a layout member, not a number, so that one table serves PE32 and PE32+ images,
    // each with its own layout.
    qint64 PeLayout::*place;
    qint64 offset;
    quint32 value;
    int width;  // 2 or 4 bytes
};

TEST(VersionResources, DamagedResourceTreesGiveEmptyTexts) {
    // A resource directory has a 16-byte header followed by entries of 8 bytes, each an ID and an
    // offset. Place 20 is therefore the offset of the first entry. Its top bit marks a
    // subdirectory, the rest counts from the root: 0x80000000 leads back to the root, and
    // 0x80000018 to byte 24, right behind a root with one entry. 0x7FFFFFF0 has the bit clear and
    // so means a data entry. In a data entry, the RVA is at 0 and the size at 4.
    const Damage damages[] = {
        {"name directory points back at the root", &PeLayout::rootDirectory, 20, 0x80000000u, 4},
        {"language directory points at itself", &PeLayout::nameDirectory, 20, 0x80000018u, 4},
        {"subdirectory outside the file", &PeLayout::rootDirectory, 20, 0xFFFFFFF0u, 4},
        {"data entry outside the file", &PeLayout::languageDirectory, 20, 0x7FFFFFF0u, 4},
        {"data at an RVA outside every section", &PeLayout::dataEntry, 0, 0x7FFF0000u, 4},
        {"huge data size", &PeLayout::dataEntry, 4, 0xFFFFFFFFu, 4},
        {"zero data size", &PeLayout::dataEntry, 4, 0, 4},
        {"huge block length", &PeLayout::versionInfo, 0, 0xFFFF, 2},
        {"zero block length", &PeLayout::versionInfo, 0, 0, 2},
        {"first child of zero length", &PeLayout::versionInfo, 92, 0, 2},
        {"first child longer than its parent", &PeLayout::versionInfo, 92, 0xFFF0, 2},
    };
    for (bool plus : {false, true}) {
        PeFixture f = fixture(kModule, QStringLiteral("1.0"));
        f.pe32Plus = plus;
        PeLayout layout;
        const QByteArray good = BuildPeImage(f, &layout);
        // The undamaged image must be readable, or the empty texts below would prove nothing.
        ASSERT_EQ(ReadPeVersionTexts(good).description, kModule);
        for (const Damage& d : damages) {
            // Each damage starts from a fresh copy, so they do not add up.
            QByteArray image = good;
            // For the first child of the version block the offset is 92: 6 bytes of lengths and
            // type, 32 for the key with its terminator, 2 of padding and 52 of fixed version data.
            const qint64 at = layout.*d.place + d.offset;
            if (d.width == 2)
                qToLittleEndian(quint16(d.value), image.data() + at);
            else
                qToLittleEndian(d.value, image.data() + at);
            const VersionTexts texts = ReadPeVersionTexts(image);
            EXPECT_EQ(texts.description, QString()) << d.name;
            EXPECT_EQ(texts.version, QString()) << d.name;
        }
        // A directory that claims more entries than the file holds is searched only as far as the file goes.
        QByteArray counted = good;
        // Byte 14 of a directory holds the number of its ID entries. The real entry comes first
        // and is found before the false count matters.
        qToLittleEndian(quint16(0xFFFF), counted.data() + layout.rootDirectory + 14);
        EXPECT_EQ(ReadPeVersionTexts(counted).description, kModule);
        // Byte 16 is the ID of the first entry, which is the resource type. With the version type
        // gone and the false count still in place, the search runs on to the end of the file and
        // has to stop there.
        qToLittleEndian(quint32(3), counted.data() + layout.rootDirectory + 16);
        EXPECT_EQ(ReadPeVersionTexts(counted).description, QString());
    }
}

TEST(VersionResources, HeadersThatAreNotPeGiveEmptyTexts) {
    const QByteArray good = BuildPeImage(fixture(kModule, QStringLiteral("1.0")));
    struct HeaderDamage {
        const char* name;
        qint64 at;
        QByteArray bytes;
    };
    // The PE header starts at 0x40, and its offset is stored at 0x3C. Signature (4) and file
    // header (20) put the optional header at 0x58, with its size stored at 0x54. In PE32 the count
    // of data directories is at byte 92 and the directories begin at 96. The resource entry is the
    // third, so a count of 2 or a size of 0x60 (96) leaves it out. The section table follows the
    // optional header, so a size of 0xFFF0 pushes it past the end.
    const HeaderDamage damages[] = {
        {"no MZ", 0, "ZM"},
        {"PE offset past the end", 0x3C, QByteArray("\xF0\xFF\xFF\x7F", 4)},
        {"no PE signature", 0x40, "NE"},
        {"unknown optional header magic", 0x58, QByteArray("\x07\x01", 2)},
        {"too few data directories", 0x58 + 92, QByteArray("\x02\0\0\0", 4)},
        {"optional header too short for the resource entry", 0x54, QByteArray("\x60\0", 2)},
        {"sections past the end", 0x54, QByteArray("\xF0\xFF", 2)},
    };
    for (const HeaderDamage& d : damages) {
        QByteArray image = good;
        // Replaces as many bytes as it inserts, so everything behind keeps its offset.
        image.replace(d.at, d.bytes.size(), d.bytes);
        EXPECT_EQ(ReadPeVersionTexts(image).description, QString()) << d.name;
    }
}

TEST(VersionResources, OurLauncherCarriesItsTextsInAnElfNote) {
    const QString launcher = QStringLiteral(ORU_BIN_DIR "/oru-launcher");
    if (!QFile::exists(launcher))
        GTEST_SKIP() << "the launcher is not built in this configuration";
    // The same path functions as for PE files are used, so they have to recognise the ELF format
    // by themselves.
    EXPECT_EQ(GetFileDescription(launcher), kLauncher);
    EXPECT_EQ(GetFileVersionText(launcher), QStringLiteral(ORU_PROJECT_VERSION));
}

// A minimal ELF image with one note, in a section (sections = true) or only in a segment.
QByteArray elfWithNote(bool wide, bool bigEndian, bool sections, const QByteArray& descriptor) {
    // Writes an integer over bytes that must already exist, in the chosen byte order. For 0x0102
    // in 2 bytes, big endian starts with a shift of 8 and writes 01 02; little endian starts with
    // 0 and writes 02 01.
    auto put = [&](QByteArray& b, qint64 at, quint64 value, int size) {
        for (int i = 0; i < size; ++i) {
            const int shift = bigEndian ? (size - 1 - i) * 8 : i * 8;
            b[at + i] = char((value >> shift) & 0xFF);
        }
    };
    const int w = wide ? 8 : 4;
    // A note starts with three 4-byte words: name size, descriptor size and type. The name size of
    // 4 includes the terminating zero of "Oru".
    QByteArray note(12, '\0');
    put(note, 0, 4, 4);
    put(note, 4, descriptor.size(), 4);
    put(note, 8, kVersionNoteType, 4);
    note += QByteArray("Oru\0", 4) + descriptor;
    // Pads the note to a multiple of 4, while the descriptor size above stays unpadded. The
    // descriptor used below has 22 bytes: 12 + 4 + 22 = 38, padded to 40.
    while (note.size() % 4)
        note.append('\0');
    const qint64 header = wide ? 64 : 52;
    // Size of the single table entry: a section header has 64 or 40 bytes, a program header 56 or
    // 32. The image is the file header, this entry and then the note.
    const qint64 entry = wide ? (sections ? 64 : 56) : (sections ? 40 : 32);
    QByteArray image(header + entry, '\0');
    image.replace(0, 4,
                  "\x7f"
                  "ELF");
    image[4] = wide ? 2 : 1;
    image[5] = bigEndian ? 2 : 1;
    image[6] = 1;
    const qint64 noteOffset = image.size();
    image += note;
    const qint64 table = header;
    // The first three writes go into the file header: table offset, entry size and entry count.
    // The rest fill the entry itself with type 7 (note section), file offset, size and alignment.
    if (sections) {
        put(image, wide ? 40 : 32, table, w);
        put(image, wide ? 58 : 46, entry, 2);
        put(image, wide ? 60 : 48, 1, 2);
        put(image, table + 4, 7, 4);
        put(image, table + (wide ? 24 : 16), noteOffset, w);
        put(image, table + (wide ? 32 : 20), note.size(), w);
        put(image, table + (wide ? 48 : 32), 4, w);
    } else {
        // The same steps for a program header, where type 4 marks a note segment. No section table
        // is recorded, so the reader has to find the note through the segment.
        put(image, wide ? 32 : 28, table, w);
        put(image, wide ? 54 : 42, entry, 2);
        put(image, wide ? 56 : 44, 1, 2);
        put(image, table, 4, 4);
        put(image, table + (wide ? 8 : 4), noteOffset, w);
        put(image, table + (wide ? 32 : 16), note.size(), w);
        put(image, table + (wide ? 48 : 28), 4, w);
    }
    return image;
}

TEST(VersionResources, ElfNotesOfEitherClassAndByteOrder) {
    // The descriptor holds two UTF-8 texts, first the description and then the version, each ended
    // by a zero byte.
    const QByteArray descriptor = kLauncher.toUtf8() + '\0' + "0.4.2" + '\0';
    for (bool wide : {false, true}) {
        for (bool bigEndian : {false, true}) {
            for (bool sections : {false, true}) {
                const QByteArray image = elfWithNote(wide, bigEndian, sections, descriptor);
                const VersionTexts texts = ReadElfVersionTexts(image);
                EXPECT_EQ(texts.description, kLauncher) << wide << bigEndian << sections;
                EXPECT_EQ(texts.version, QStringLiteral("0.4.2")) << wide << bigEndian << sections;
                // Even a cut that removes nothing but the two padding bytes must give empty texts,
                // because the size in the table entry counts them.
                for (qsizetype size = 0; size < image.size(); ++size)
                    EXPECT_TRUE(ReadElfVersionTexts(QByteArrayView(image).first(size)).description.isEmpty()) << size;
            }
        }
    }
    QByteArray hugeDescriptor = elfWithNote(true, false, true, descriptor);
    // Skips the file header (64), the section entry (64) and the name size (4) to reach the
    // descriptor size. Added up in 32 bits, 16 + 0xFFFFFFF0 would wrap to 0 and seem to fit.
    qToLittleEndian(quint32(0xFFFFFFF0u), hugeDescriptor.data() + 64 + 64 + 4);
    EXPECT_EQ(ReadElfVersionTexts(hugeDescriptor).description, QString());
}

}  // namespace
