// PE version resources: the resource directory walk and the VS_VERSIONINFO block tree, bounds-checked throughout.
#include "platform/pe_version_info.h"

#include <optional>

#include "platform/byte_reader.h"

namespace oru::platform {

namespace {

constexpr quint16 kDosMagic = 0x5A4D;     // "MZ"
constexpr quint32 kPeSignature = 0x4550;  // "PE\0\0"
constexpr quint16 kPe32Magic = 0x10B;
constexpr quint16 kPe32PlusMagic = 0x20B;
constexpr quint32 kResourceDirectory = 2;  // index among the optional header's data directories
constexpr quint32 kRtVersion = 16;
constexpr quint32 kVersionInfoId = 1;  // VS_VERSION_INFO
// In a directory entry this bit of the first field marks a string name instead of a number; in the
// second it marks a subdirectory instead of a data entry. The lower 31 bits of the second are the
// offset.
constexpr quint32 kHighBit = 0x80000000u;
constexpr qint64 kSectionHeaderSize = 40;

// Where an RVA lies in the file, and how many bytes of its section follow it there.
struct FileSpan {
    qint64 offset = 0;
    // Also cut at the end of the file, so a truncated image gives less than the section header
    // promises.
    qint64 size = 0;
};

// Call parseHeaders first and go on only if it returns true: it sets the section table and
// resource address that mapRva and versionResource work from. Until then the section count is 0
// and no address maps.
class PeImage {
public:
    explicit PeImage(QByteArrayView image) : m_bytes(image) {}

    bool parseHeaders() {
        const auto mz = m_bytes.u16(0);
        // The field at 0x3C holds the file offset of the PE signature.
        const auto peOffset = m_bytes.u32(0x3C);
        if (!mz || *mz != kDosMagic || !peOffset || m_bytes.u32(*peOffset) != kPeSignature)
            return false;
        // The COFF header follows the 4-byte signature and is 20 bytes long, with the optional
        // header right behind it.
        const qint64 coff = qint64(*peOffset) + 4;
        const auto sectionCount = m_bytes.u16(coff + 2);
        const auto optionalSize = m_bytes.u16(coff + 16);
        const qint64 optional = coff + 20;
        const auto magic = m_bytes.u16(optional);
        if (!sectionCount || !optionalSize || !magic)
            return false;
        // The directory count lies 16 bytes further in PE32+, where the four stack and heap sizes
        // take 8 bytes each instead of 4.
        qint64 directoryCountAt = 0;
        if (*magic == kPe32Magic)
            directoryCountAt = optional + 92;
        else if (*magic == kPe32PlusMagic)
            directoryCountAt = optional + 108;
        else
            return false;
        const auto directoryCount = m_bytes.u32(directoryCountAt);
        // Directory entries are 8 bytes and follow the 4-byte count. In PE32 the resource entry
        // therefore starts at 92 + 4 + 16 = 112, and the optional header must declare at least 120
        // bytes.
        const qint64 resourceEntry = directoryCountAt + 4 + kResourceDirectory * 8;
        // The data directories belong to the optional header; an entry past its declared size does not exist.
        if (!directoryCount || *directoryCount <= kResourceDirectory || resourceEntry + 8 > optional + *optionalSize)
            return false;
        const auto resourceRva = m_bytes.u32(resourceEntry);
        if (!resourceRva || *resourceRva == 0)
            return false;
        // The section table starts where the declared size of the optional header ends, not behind
        // the last directory.
        m_sectionTable = optional + *optionalSize;
        m_sectionCount = *sectionCount;
        m_resourceRva = *resourceRva;
        return true;
    }

    // Finds the first section whose raw data covers the address. With address 0x3000, raw size
    // 0x800 and raw pointer 0x1200, RVA 0x3010 lies at file offset 0x1210 with 0x7F0 bytes left,
    // if the file is that long.
    std::optional<FileSpan> mapRva(quint32 rva) const {
        for (int i = 0; i < m_sectionCount; ++i) {
            const qint64 header = m_sectionTable + i * kSectionHeaderSize;
            const auto address = m_bytes.u32(header + 12);
            const auto rawSize = m_bytes.u32(header + 16);
            const auto rawPointer = m_bytes.u32(header + 20);
            if (!address || !rawSize || !rawPointer)
                return std::nullopt;
            // The lower bound is tested first so that the unsigned subtraction cannot wrap;
            // comparing the difference also avoids overflow in address plus size.
            if (rva < *address || rva - *address >= *rawSize)
                continue;
            const qint64 offset = qint64(*rawPointer) + (rva - *address);
            const qint64 size = std::min<qint64>(qint64(*rawSize) - (rva - *address), m_bytes.size() - offset);
            if (size <= 0)
                return std::nullopt;
            return FileSpan{offset, size};
        }
        return std::nullopt;
    }

    QByteArrayView versionResource() const {
        const auto root = mapRva(m_resourceRva);
        if (!root)
            return {};
        // Offsets inside the directory tree count from the resource root, so the reader starts
        // there and not at the start of the file.
        const ByteReader tree(m_bytes.view().sliced(root->offset, root->size));
        // Type, name, language: three fixed levels, so a directory that points back at itself cannot loop.
        const auto names = entryTarget(tree, 0, kRtVersion, true);
        if (!names)
            return {};
        // Prefers the usual id and otherwise takes the first name that leads to a subdirectory.
        auto languages = entryTarget(tree, *names, kVersionInfoId, true);
        if (!languages)
            languages = entryTarget(tree, *names, std::nullopt, true);
        if (!languages)
            return {};
        // The first language wins. At this level the target must be a data entry, so the high bit
        // has to be clear.
        const auto dataEntry = entryTarget(tree, *languages, std::nullopt, false);
        if (!dataEntry)
            return {};
        const auto dataRva = tree.u32(*dataEntry);
        const auto dataSize = tree.u32(*dataEntry + 4);
        if (!dataRva || !dataSize || *dataSize == 0)
            return {};
        // Unlike the directory offsets, the data entry holds an RVA, so it goes through the
        // section table again. The data must fit whole into what mapRva found.
        const auto data = mapRva(*dataRva);
        if (!data || data->size < *dataSize)
            return {};
        return m_bytes.view().sliced(data->offset, *dataSize);
    }

private:
    // The offset (from the resource root) that the first fitting entry of a directory points at.
    static std::optional<qint64> entryTarget(const ByteReader& tree,
                                             qint64 directory,
                                             std::optional<quint32> id,
                                             bool wantDirectory) {
        // A directory has a 16-byte header that ends with the counts of its named and numbered
        // entries; the 8-byte entries follow.
        const auto named = tree.u16(directory + 12);
        const auto ids = tree.u16(directory + 14);
        if (!named || !ids)
            return std::nullopt;
        const int count = *named + *ids;
        for (int i = 0; i < count; ++i) {
            const qint64 entry = directory + 16 + qint64(i) * 8;
            const auto name = tree.u32(entry);
            const auto target = tree.u32(entry + 4);
            if (!name || !target)
                return std::nullopt;
            // Without an id any entry fits, named ones included.
            if (id && ((*name & kHighBit) || *name != *id))
                continue;
            // An entry of the wrong kind or with an offset outside the tree is passed over, and
            // the next one gets its chance. A target of 0x80000018 is a subdirectory at offset 24.
            if (bool(*target & kHighBit) != wantDirectory)
                continue;
            const qint64 offset = *target & ~kHighBit;
            if (offset >= tree.size())
                continue;
            return offset;
        }
        return std::nullopt;
    }

    ByteReader m_bytes;
    qint64 m_sectionTable = 0;
    int m_sectionCount = 0;
    quint32 m_resourceRva = 0;
};

// Rounds up to a multiple of four: 30 becomes 32, and 32 stays.
qint64 align4(qint64 offset) {
    return (offset + 3) & ~qint64(3);
}

// One node of the version block tree: wLength, wValueLength, wType, a NUL-terminated UTF-16 key, value, children.
struct VersionBlock {
    qint64 end = 0;
    quint16 valueLength = 0;
    quint16 type = 0;
    QString key;
    qint64 value = 0;
    // May lie at or beyond end when the block has no children; findChild tests for that.
    qint64 children = 0;
};

// limit is the end of the parent, or of the whole data for the root. All offsets count from the
// start of info, which the alignment relies on.
std::optional<VersionBlock> readBlock(const ByteReader& info, qint64 start, qint64 limit) {
    const auto length = info.u16(start);
    const auto valueLength = info.u16(start + 2);
    const auto type = info.u16(start + 4);
    // A length that cannot hold its own header, or that runs past its parent, ends the walk.
    if (!length || !valueLength || !type || *length < 6 || start + *length > limit)
        return std::nullopt;
    VersionBlock block;
    block.end = start + *length;
    block.valueLength = *valueLength;
    block.type = *type;
    qint64 pos = start + 6;
    for (;; pos += 2) {
        // Keeps the key inside the block, and since the block ends within limit, the unchecked
        // dereference below has its two bytes.
        if (pos + 2 > block.end)
            return std::nullopt;
        const quint16 unit = *info.u16(pos);
        if (unit == 0)
            break;
        block.key.append(QChar(unit));
    }
    // For a block at 0 with the key Translation, the key takes bytes 6 to 27 and its NUL 28 and
    // 29, so the value starts at 32. With 4 value bytes the children start at 36.
    block.value = align4(pos + 2);
    // Text values count UTF-16 units, binary values bytes.
    const qint64 valueBytes = block.type == 1 ? qint64(block.valueLength) * 2 : block.valueLength;
    block.children = align4(block.value + valueBytes);
    return block;
}

std::optional<VersionBlock> findChild(const ByteReader& info, const VersionBlock& parent, QStringView key) {
    qint64 pos = parent.children;
    while (pos + 6 <= parent.end) {
        // The next sibling is found through this one's length, so an unreadable child ends the
        // search.
        const auto child = readBlock(info, pos, parent.end);
        if (!child)
            return std::nullopt;
        if (key.compare(child->key, Qt::CaseInsensitive) == 0)
            return child;
        // A block is at least 6 bytes long, so pos moves forward each round and the loop ends.
        pos = align4(child->end);
    }
    return std::nullopt;
}

std::optional<VersionBlock> findPath(const ByteReader& info,
                                     VersionBlock block,
                                     std::initializer_list<QStringView> path) {
    for (QStringView key : path) {
        const auto child = findChild(info, block, key);
        if (!child)
            return std::nullopt;
        // Each step searches just inside the block found before, so a key of the same name
        // elsewhere in the tree is not matched.
        block = *child;
    }
    return block;
}

}  // namespace

// The result is a view and not a copy, so the image must stay in place while it is used.
QByteArrayView FindPeVersionResource(QByteArrayView image) {
    PeImage pe(image);
    if (!pe.parseHeaders())
        return {};
    return pe.versionResource();
}

QString QueryVersionString(QByteArrayView versionInfo, QStringView name) {
    const ByteReader info(versionInfo);
    const auto root = readBlock(info, 0, info.size());
    if (!root)
        return {};
    const auto translation = findPath(info, *root, {u"VarFileInfo", u"Translation"});
    // No translation entry means an empty table name, which no string table carries.
    if (!translation || translation->valueLength < 4 || translation->value + 4 > translation->end)
        return {};
    // Both reads are covered by the check above: four bytes, the language word first and the code
    // page second.
    const quint32 language = *info.u16(translation->value);
    const quint32 codePage = *info.u16(translation->value + 2);
    // Language 0x0409 and code page 0x04B0 give 040904B0. The padding matters for small languages:
    // 0 gives 000004B0. Unsigned arithmetic holds even the largest pair.
    const QString table = QStringLiteral("%1").arg(language * 65536 + codePage, 8, 16, QLatin1Char('0')).toUpper();
    const auto entry = findPath(info, *root, {u"StringFileInfo", table, name});
    if (!entry)
        return {};
    // The text runs to its NUL or to the end of its block; some tools count wValueLength in bytes, so it is not used.
    QString text;
    // A value that starts at or behind the end of its block gives an empty text.
    for (qint64 pos = entry->value; pos + 2 <= entry->end; pos += 2) {
        const quint16 unit = *info.u16(pos);
        if (unit == 0)
            break;
        text.append(QChar(unit));
    }
    return text;
}

VersionTexts ReadPeVersionTexts(QByteArrayView image) {
    const QByteArrayView info = FindPeVersionResource(image);
    if (info.isEmpty())
        return {};
    // Both texts are built as strings of their own, so ReadVersionTexts can unmap the file after
    // this returns.
    return {QueryVersionString(info, u"FileDescription"), QueryVersionString(info, u"FileVersion")};
}

}  // namespace oru::platform
