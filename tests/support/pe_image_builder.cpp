// Lays out DOS header, PE headers, one section and a three-level resource tree by hand.
#include "pe_image_builder.h"

#include <QFile>
#include <QtEndian>

namespace oru::testing {

namespace {

// Assembles a minimal PE file in memory: headers in the first 0x200 bytes, then a single section.
// BuildVersionInfo nests length-prefixed blocks from the inside out, and BuildPeImage puts the
// result behind a resource tree with fixed offsets, then fills in the header fields that depend on
// the section's size. Offsets inside the tree count from the section's start, whereas the data
// entry and the headers use addresses relative to the loaded image.
constexpr quint32 kSectionRva = 0x1000;
constexpr quint32 kFileAlignment = 0x200;
// The PE signature follows directly after the 64-byte DOS header.
constexpr qint64 kPeOffset = 0x40;

void put16(QByteArray& bytes, qint64 at, quint16 value) {
    qToLittleEndian(value, bytes.data() + at);
}
void put32(QByteArray& bytes, qint64 at, quint32 value) {
    qToLittleEndian(value, bytes.data() + at);
}
void append16(QByteArray& bytes, quint16 value) {
    bytes.resize(bytes.size() + 2);
    put16(bytes, bytes.size() - 2, value);
}
void pad4(QByteArray& bytes) {
    while (bytes.size() % 4)
        bytes.append('\0');
}
QByteArray utf16z(const QString& text) {
    QByteArray bytes;
    for (QChar c : text)
        append16(bytes, c.unicode());
    append16(bytes, 0);
    return bytes;
}

// One version block: header, key, value, children, with wLength over all of it.
QByteArray block(const QString& key,
                 quint16 type,
                 quint16 valueLength,
                 const QByteArray& value,
                 const QList<QByteArray>& children = {}) {
    // Room for the three 16-bit header fields, which are filled in last because the total length
    // is known only then.
    QByteArray bytes(6, '\0');
    bytes += utf16z(key);
    pad4(bytes);
    bytes += value;
    for (const QByteArray& child : children) {
        // Padding goes before a child, so it counts towards the parent's length and not the
        // previous child's. Aligning within the local array is enough because every block is
        // itself placed at a multiple of four.
        pad4(bytes);
        bytes += child;
    }
    put16(bytes, 0, quint16(bytes.size()));
    put16(bytes, 2, valueLength);
    put16(bytes, 4, type);
    return bytes;
}

// The length includes the terminating zero: "1.0" gives 4 when counted in characters and 8 when
// counted in bytes.
QByteArray stringEntry(const QString& name, const QString& text, bool lengthInBytes) {
    const QByteArray value = utf16z(text);
    return block(name, 1, quint16(lengthInBytes ? value.size() : value.size() / 2), value);
}

}  // namespace

PeFixture MakePeFixture(const QString& description, const QString& version) {
    PeFixture fixture;
    fixture.description = description;
    fixture.version = version;
    return fixture;
}

QByteArray BuildVersionInfo(const PeFixture& fixture) {
    // Beyond the signature and structure version the fixed part stays zero, so the file version is
    // found only in the strings.
    QByteArray fixed(52, '\0');
    put32(fixed, 0, 0xFEEF04BD);
    put32(fixed, 4, 0x00010000);
    QList<QByteArray> strings;
    strings.append(stringEntry(QStringLiteral("CompanyName"), QStringLiteral("Oru test"), fixture.textLengthInBytes));
    if (!fixture.description.isNull())
        strings.append(stringEntry(QStringLiteral("FileDescription"), fixture.description, fixture.textLengthInBytes));
    if (!fixture.version.isNull())
        strings.append(stringEntry(QStringLiteral("FileVersion"), fixture.version, fixture.textLengthInBytes));
    // The defaults 0x0804 and 0x04B0 give the key "080404B0"; without the zero padding the key
    // would lose its fixed eight digits.
    const QString table = fixture.tableName.value_or(QStringLiteral("%1%2")
                                                         .arg(fixture.language, 4, 16, QLatin1Char('0'))
                                                         .arg(fixture.codePage, 4, 16, QLatin1Char('0'))
                                                         .toUpper());
    QList<QByteArray> children{block(QStringLiteral("StringFileInfo"), 1, 0, {}, {block(table, 1, 0, {}, strings)})};
    if (fixture.withTranslation) {
        QByteArray translation;
        append16(translation, fixture.language);
        append16(translation, fixture.codePage);
        // Type 0 marks binary data, so the value length 4 counts bytes: two 16-bit numbers.
        children.append(
            block(QStringLiteral("VarFileInfo"), 1, 0, {}, {block(QStringLiteral("Translation"), 0, 4, translation)}));
    }
    return block(QStringLiteral("VS_VERSION_INFO"), 0, 52, fixed, children);
}

QByteArray BuildPeImage(const PeFixture& fixture, PeLayout* layout) {
    // The optional header ends with 16 directories of 8 bytes, 128 in total, after 96 bytes of
    // fields in PE32 or 112 in PE32+.
    const quint16 optionalSize = fixture.pe32Plus ? 240 : 224;
    QByteArray image(kFileAlignment, '\0');
    image[0] = 'M';
    image[1] = 'Z';
    put32(image, 0x3C, kPeOffset);
    image.replace(kPeOffset, 4, QByteArray("PE\0\0", 4));
    const qint64 coff = kPeOffset + 4;
    put16(image, coff, fixture.pe32Plus ? 0x8664 : 0x014C);
    put16(image, coff + 2, 1);
    put16(image, coff + 16, optionalSize);
    put16(image, coff + 18, fixture.pe32Plus ? 0x0022 : 0x0102);
    const qint64 optional = coff + 20;
    put16(image, optional, fixture.pe32Plus ? 0x20B : 0x10B);
    put32(image, optional + 32, 0x1000);
    put32(image, optional + 36, kFileAlignment);
    put32(image, optional + 60, kFileAlignment);
    put16(image, optional + 68, 2);  // GUI subsystem
    // PE32+ widens four stack and heap sizes from 4 to 8 bytes, which moves the directory count
    // from 92 to 108.
    const qint64 directories = optional + (fixture.pe32Plus ? 108 : 92);
    put32(image, directories, 16);

    // The resource section: root, name and language directories, one data entry, the version block.
    QByteArray section;
    PeLayout where;
    if (fixture.withResource) {
        const QByteArray info = BuildVersionInfo(fixture);
        // Three directories of 24 bytes (a 16-byte header and one 8-byte entry) start at 0, 0x18
        // and 0x30. The 16-byte data entry follows at 0x48 and the version block at 0x58.
        section.fill('\0', 0x58);
        put16(section, 14, 1);
        // Resource type 16 is the version resource.
        put32(section, 16, 16);
        // The high bit says that the offset leads to another directory; the language entry below
        // leaves it clear because it leads to the data entry.
        put32(section, 20, 0x80000000u | 0x18);
        put16(section, 0x18 + 14, 1);
        put32(section, 0x18 + 16, 1);
        put32(section, 0x18 + 20, 0x80000000u | 0x30);
        put16(section, 0x30 + 14, 1);
        put32(section, 0x30 + 16, fixture.language);
        put32(section, 0x30 + 20, 0x48);
        // This field is an image address, not a section offset: 0x1000 + 0x58 = 0x1058.
        put32(section, 0x48, kSectionRva + 0x58);
        put32(section, 0x48 + 4, quint32(info.size()));
        section += info;
        // Skips the 4-byte count and two 8-byte entries to reach directory 2, the resource table.
        put32(image, directories + 4 + 2 * 8, kSectionRva);
        put32(image, directories + 4 + 2 * 8 + 4, quint32(section.size()));
        where = {kFileAlignment,        kFileAlignment + 0x18, kFileAlignment + 0x30,
                 kFileAlignment + 0x48, kFileAlignment + 0x58, info.size()};
    } else {
        section = QByteArray(16, '\xCC');
    }
    const qint64 sectionHeader = optional + optionalSize;
    // Rounds up to whole file alignment units: 0x2F0 bytes become 0x400.
    const quint32 rawSize = (quint32(section.size()) + kFileAlignment - 1) / kFileAlignment * kFileAlignment;
    image.replace(sectionHeader, 8, QByteArray(fixture.withResource ? ".rsrc\0\0\0" : ".text\0\0\0", 8));
    put32(image, sectionHeader + 8, quint32(section.size()));
    put32(image, sectionHeader + 12, kSectionRva);
    put32(image, sectionHeader + 16, rawSize);
    put32(image, sectionHeader + 20, kFileAlignment);
    put32(image, sectionHeader + 36, 0x40000040);
    // The image size must be a multiple of the section alignment, so a raw size of 0x400 gives
    // 0x1000 + 0x1000 = 0x2000.
    put32(image, optional + 56, kSectionRva + ((rawSize + 0xFFF) & ~0xFFFu));
    // Padding comes only now because the virtual size above records the unpadded length.
    section.resize(rawSize, '\0');
    image += section;
    if (layout)
        *layout = where;
    return image;
}

bool WritePeImage(const QString& path, const PeFixture& fixture) {
    QFile file(path);
    const QByteArray image = BuildPeImage(fixture);
    return file.open(QIODevice::WriteOnly) && file.write(image) == image.size();
}

}  // namespace oru::testing
