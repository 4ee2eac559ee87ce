// Finds the version note in an ELF image (32 or 64 bits, either byte order), bounds-checked throughout.
#include "platform/elf_version_note.h"

#include <optional>

#include "platform/byte_reader.h"

namespace oru::platform {

namespace {

// Checks the image's identification bytes, picks the field layout and byte order they call for,
// and scans the section table, then the segment table if that gave nothing. Each table entry
// marked as a note becomes a region, and scanNotes steps through its records until owner and type
// match. File offsets are read through ByteReader, and a failed read comes back as an empty
// optional that ends the current table.
constexpr quint32 kSectionNote = 7;  // SHT_NOTE
constexpr quint32 kSegmentNote = 4;  // PT_NOTE

struct Region {
    qint64 offset = 0;
    qint64 size = 0;
    qint64 align = 4;
};

// Field positions of the two ELF classes.
struct Layout {
    bool wide = false;
    qint64 phoff, shoff, phentsize, phnum, shentsize, shnum;
    qint64 shType, shOffset, shSize, shAlign, shEntry;
    qint64 phType, phOffset, phSize, phAlign, phEntry;
};

// The values are positional, so both tables must follow the order of Layout's fields. Header
// fields such as shentsize (46) count from the start of the file, entry fields such as shOffset
// (16) from the start of their entry; shEntry and phEntry are entry sizes.
constexpr Layout kElf32{false, 28, 32, 42, 44, 46, 48, 4, 16, 20, 32, 40, 0, 4, 16, 28, 32};
constexpr Layout kElf64{true, 32, 40, 54, 56, 58, 60, 4, 24, 32, 48, 64, 0, 8, 32, 48, 56};

// Widens a 32-bit file's value to 64 bits, so scanTable needs no branch per class.
std::optional<quint64> word(const ByteReader& elf, const Layout& layout, qint64 offset) {
    if (layout.wide)
        return elf.u64(offset);
    const auto value = elf.u32(offset);
    return value ? std::optional<quint64>(*value) : std::nullopt;
}

// Rounds up to a multiple of align, which must not be zero: (5, 4) gives 8 / 4 * 4 = 8, and 4
// stays 4.
qint64 alignUp(qint64 value, qint64 align) {
    return (value + align - 1) / align * align;
}

// The texts of the version note inside one note region, if it holds one.
std::optional<VersionTexts> scanNotes(const ByteReader& elf, const Region& region) {
    if (!elf.contains(region.offset, region.size))
        return std::nullopt;
    const ByteReader notes(elf.view().sliced(region.offset, region.size), elf.bigEndian());
    qint64 pos = 0;
    // Twelve bytes hold the two sizes and the type, so the three reads below cannot come back
    // empty. Each pass moves pos on by at least 12, which ends the loop even when both sizes are
    // 0.
    while (pos + 12 <= notes.size()) {
        const quint64 nameSize = *notes.u32(pos);
        const quint64 descSize = *notes.u32(pos + 4);
        const quint32 type = *notes.u32(pos + 8);
        const qint64 name = pos + 12;
        const qint64 desc = name + alignUp(qint64(nameSize), region.align);
        // The sizes are 32-bit values held in 64 bits, so the sums cannot overflow. A record that
        // overruns ends this region only; scanTable goes on to the next one.
        if (!notes.contains(name, qint64(nameSize)) || !notes.contains(desc, qint64(descSize)))
            return std::nullopt;
        const QByteArrayView owner = notes.view().sliced(name, qint64(nameSize));
        // sizeof counts the terminating NUL, so the stored name must be exactly four bytes.
        if (type == kVersionNoteType && owner == QByteArrayView(kVersionNoteOwner, sizeof kVersionNoteOwner)) {
            const QByteArrayView body = notes.view().sliced(desc, qint64(descSize));
            // A body of "A", NUL, "1.2", NUL splits at 1; the version starts at 2 and is cut at
            // its own NUL. Without a first NUL the whole body is the description.
            const qsizetype split = body.indexOf('\0');
            if (split < 0)
                return VersionTexts{QString::fromUtf8(body), {}};
            QByteArrayView version = body.sliced(split + 1);
            if (const qsizetype end = version.indexOf('\0'); end >= 0)
                version = version.first(end);
            return VersionTexts{QString::fromUtf8(body.first(split)), QString::fromUtf8(version)};
        }
        pos = desc + alignUp(qint64(descSize), region.align);
    }
    return std::nullopt;
}

// Walks a header table (sections or segments), scanning every note region it lists.
std::optional<VersionTexts> scanTable(const ByteReader& elf, const Layout& layout, bool sections) {
    const auto tableOffset = word(elf, layout, sections ? layout.shoff : layout.phoff);
    const auto entrySize = elf.u16(sections ? layout.shentsize : layout.phentsize);
    const auto count = elf.u16(sections ? layout.shnum : layout.phnum);
    const qint64 needed = sections ? layout.shEntry : layout.phEntry;
    // Comparing the offset unsigned before the cast keeps a huge value from turning negative.
    // Entries may be larger than needed, since the loop steps by the file's own entry size.
    if (!tableOffset || !entrySize || !count || *entrySize < needed || *tableOffset > quint64(elf.size()))
        return std::nullopt;
    for (int i = 0; i < *count; ++i) {
        const qint64 entry = qint64(*tableOffset) + qint64(i) * *entrySize;
        const auto type = elf.u32(entry + (sections ? layout.shType : layout.phType));
        const auto offset = word(elf, layout, entry + (sections ? layout.shOffset : layout.phOffset));
        const auto size = word(elf, layout, entry + (sections ? layout.shSize : layout.phSize));
        const auto align = word(elf, layout, entry + (sections ? layout.shAlign : layout.phAlign));
        if (!type || !offset || !size || !align)
            return std::nullopt;
        if (*type != (sections ? kSectionNote : kSegmentNote))
            continue;
        // Each value is bounded alone here so that it fits qint64; scanNotes checks offset and
        // size together.
        if (*offset > quint64(elf.size()) || *size > quint64(elf.size()))
            continue;
        // Alignments such as 0 or 1 become 4, so alignUp never divides by zero.
        const Region region{qint64(*offset), qint64(*size), *align == 8 ? 8 : 4};
        if (auto texts = scanNotes(elf, region))
            return texts;
    }
    return std::nullopt;
}

}  // namespace

VersionTexts ReadElfVersionTexts(QByteArrayView image) {
    // The length check covers the reads of bytes 4 and 5 below. The literal is in two parts
    // because E is a hexadecimal digit and would otherwise join the \x7f escape.
    if (image.size() < 16 || !image.startsWith("\x7f"
                                               "ELF"))
        return {};
    const char elfClass = image[4];
    const char byteOrder = image[5];
    if ((elfClass != 1 && elfClass != 2) || (byteOrder != 1 && byteOrder != 2))
        return {};
    const ByteReader elf(image, byteOrder == 2);
    const Layout& layout = elfClass == 2 ? kElf64 : kElf32;
    if (auto texts = scanTable(elf, layout, true))
        return *texts;
    // Also reached when the section table is damaged or lists no matching note.
    if (auto texts = scanTable(elf, layout, false))
        return *texts;
    return {};
}

}  // namespace oru::platform
