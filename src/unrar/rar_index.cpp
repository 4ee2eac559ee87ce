// Header walk over RAR 4 (marker, archive, file and end blocks) and RAR 5 (vint headers) volumes.
#include "unrar/rar_index.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>
#include <ctime>

#include "unrar/unrar.h"
#include "unrar/utf.h"

namespace oru::unrar {
namespace {

// Both markers share their first six bytes and part at the seventh (0x00 against 0x01). buildIndex
// relies on this to answer ERAR_UNKNOWN_FORMAT when six bytes match but neither full marker does.
constexpr unsigned char kRar4Marker[7] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x00};
constexpr unsigned char kRar5Marker[8] = {0x52, 0x61, 0x72, 0x21, 0x1A, 0x07, 0x01, 0x00};
constexpr uint64_t kRar5MaxHeader = 2 * 1024 * 1024;
// Caps on what one archive can make the index grow to. A new entry past the first cap is
// ERAR_BAD_ARCHIVE from addPart; reaching the second ends the volume loop with that code in
// endResult.
constexpr size_t kMaxEntries = 1'000'000;
constexpr size_t kMaxVolumes = 10'000;

// Read-only view of one volume file that owns its descriptor. The walkers ask for absolute
// positions, so there is no file offset to keep in step; the read-ahead window is mutable because
// it changes inside const reads.
class Volume {
public:
    // Anything but a regular file is closed again and leaves m_fd at -1, so ok() is false for a
    // directory just as for a failed open. The size is taken once here, and every later bounds
    // check uses it.
    explicit Volume(const std::string& path) : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC)) {
        struct stat st {};
        if (m_fd >= 0 && ::fstat(m_fd, &st) == 0 && S_ISREG(st.st_mode))
            m_size = static_cast<uint64_t>(st.st_size);
        else if (m_fd >= 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~Volume() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    // A copy would hold the same descriptor and close it a second time.
    Volume(const Volume&) = delete;
    Volume& operator=(const Volume&) = delete;
    bool ok() const { return m_fd >= 0; }
    uint64_t size() const { return m_size; }
    // Exactly `count` bytes at `pos`, or false. Headers are read a few bytes at a time, so small reads are served
    // from a window read ahead: an archive of small files then costs one read call per window, not two per header.
    bool read(uint64_t pos, size_t count, std::string& out) const {
        // Written as a subtraction because pos + count could wrap for large values; once pos <=
        // m_size holds, m_size - pos cannot.
        if (pos > m_size || count > m_size - pos)
            return false;
        if (count > kWindow)
            return readAt(pos, count, out);
        // The window must hold the whole request, otherwise it is refilled starting at pos. With a
        // window over 100..8291, a 7-byte read at 8290 ends at 8297 and triggers a refill, even
        // though its first two bytes were already there.
        if (pos < m_windowPos || pos + count > m_windowPos + m_window.size()) {
            if (!readAt(pos, static_cast<size_t>(std::min<uint64_t>(kWindow, m_size - pos)), m_window)) {
                // readAt has already resized the buffer and may have filled part of it, so it is
                // emptied; otherwise a later read could be served from bytes that don't belong to
                // m_windowPos.
                m_window.clear();
                return false;
            }
            m_windowPos = pos;
        }
        out.assign(m_window, static_cast<size_t>(pos - m_windowPos), count);
        return true;
    }

private:
    static constexpr size_t kWindow = 8192;

    bool readAt(uint64_t pos, size_t count, std::string& out) const {
        out.resize(count);
        size_t done = 0;
        // pread may return fewer bytes than asked, so it is repeated from where it stopped. Zero
        // means the file ended before the size taken at open, and counts as failure.
        while (done < count) {
            ssize_t n = ::pread(m_fd, out.data() + done, count - done, static_cast<off_t>(pos + done));
            if (n <= 0)
                return false;
            done += static_cast<size_t>(n);
        }
        return true;
    }

    int m_fd = -1;
    uint64_t m_size = 0;
    mutable std::string m_window;
    mutable uint64_t m_windowPos = 0;
};

uint32_t crcOf(const char* data, size_t size) {
    return static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(data), static_cast<uInt>(size)));
}

// Little-endian reads without bounds checks: the caller must have made sure that at + 1 (for le32,
// at + 3) lies inside the string. The casts keep bytes of 0x80 and above from being sign-extended.
uint32_t le16(const std::string& b, size_t at) {
    return static_cast<unsigned char>(b[at]) | static_cast<unsigned char>(b[at + 1]) << 8;
}
uint32_t le32(const std::string& b, size_t at) {
    return le16(b, at) | le16(b, at + 2) << 16;
}

// Reads fields of a RAR 5 header with bounds checks; any overrun sets `bad`.
struct Cursor {
    // A reference, so the string must outlive the cursor and must not be refilled while the cursor
    // is in use.
    const std::string& bytes;
    size_t pos;
    size_t end;
    bool bad = false;
    // Takes seven bits per byte, lowest group first, while the top bit says that more follow: 0x85
    // 0x02 gives 5 + (2 << 7) = 261. If the tenth byte still has its top bit set, the field is
    // bad. Failure also returns 0, so callers have to look at `bad` before trusting a value.
    uint64_t vint() {
        uint64_t value = 0;
        for (int shift = 0; shift < 64; shift += 7) {
            if (pos >= end) {
                bad = true;
                return 0;
            }
            unsigned char c = static_cast<unsigned char>(bytes[pos++]);
            value |= static_cast<uint64_t>(c & 0x7F) << shift;
            if (!(c & 0x80))
                return value;
        }
        bad = true;
        return 0;
    }
    uint32_t u32() {
        if (end - pos < 4 || pos > end) {
            bad = true;
            return 0;
        }
        uint32_t v = le32(bytes, pos);
        pos += 4;
        return v;
    }
    std::string take(uint64_t count) {
        // count comes straight from the header and may be any 64-bit value; comparing it with the
        // room left avoids the overflow that pos + count could have.
        if (pos > end || count > end - pos) {
            bad = true;
            return {};
        }
        std::string s = bytes.substr(pos, count);
        pos += count;
        return s;
    }
};

// Sets both forms of the name from the same code points, so they can't differ. Separators are
// unified first, because addPart matches the parts of a split entry by the converted name.
void setName(Entry& e, std::u32string wide) {
    for (char32_t& c : wide)
        if (c == U'\\')
            c = U'/';
    e.wideName = std::move(wide);
    e.name = toUtf8(e.wideName);
}

// The Unicode name field of RAR 4: the ANSI name, a zero byte, then the name coded against it.
std::u32string decodeRar4Unicode(const std::string& ansi, const std::string& enc) {
    std::u32string out;
    if (enc.empty())
        return out;
    const size_t max = 1024;
    unsigned highByte = static_cast<unsigned char>(enc[0]);
    size_t pos = 1;
    unsigned flags = 0;
    int flagBits = 0;
    auto byteAt = [&](size_t i) { return static_cast<unsigned>(static_cast<unsigned char>(enc[i])); };
    while (pos < enc.size() && out.size() < max) {
        if (flagBits == 0) {
            flags = byteAt(pos++);
            flagBits = 8;
            if (pos >= enc.size())
                break;
        }
        flagBits -= 2;
        switch ((flags >> flagBits) & 3) {
            case 0:
                out.push_back(byteAt(pos++));
                break;
            case 1:
                out.push_back(byteAt(pos++) | highByte << 8);
                break;
            case 2:
                if (pos + 1 >= enc.size())
                    return out;
                out.push_back(byteAt(pos) | byteAt(pos + 1) << 8);
                pos += 2;
                break;
            default: {
                unsigned length = byteAt(pos++);
                unsigned correction = 0;
                if (length & 0x80) {
                    if (pos >= enc.size())
                        return out;
                    correction = byteAt(pos++);
                }
                // out.size() is also the index into the ANSI name, so the run copies the
                // characters at the same positions. A length byte of 0x03 copies five unchanged.
                // With 0x83 and a correction of 0x10, 'A' (0x41) becomes 0x51 under the shared
                // high byte. The run stops early when the ANSI name is used up.
                for (unsigned n = (length & 0x7F) + 2; n > 0 && out.size() < max && out.size() < ansi.size(); --n) {
                    unsigned base = static_cast<unsigned char>(ansi[out.size()]);
                    out.push_back(length & 0x80 ? ((base + correction) & 0xFF) | highByte << 8 : base);
                }
                break;
            }
        }
    }
    return out;
}

// Expresses a dictionary size in the three flag bits of RAR 4: 128 KB gives 1 (0x20), 4096 KB
// gives 6 (0xC0). Larger sizes also stay at 6, because 7 (0xE0) is the mark of a directory.
uint32_t dictBits(uint32_t dictSizeKb) {
    uint32_t bits = 0;
    while (bits < 6 && (64u << bits) < dictSizeKb)
        ++bits;
    return bits << 5;
}

// Reads the fields as local time, the counterpart of dosTimeOf. Seconds are stored halved, so odd
// ones are lost on the way through DOS time, and tm_isdst = -1 leaves it to mktime to find out
// whether daylight saving applied.
int64_t unixTimeOfDos(uint32_t dos) {
    struct tm t {};
    t.tm_year = static_cast<int>((dos >> 25) & 0x7F) + 80;
    t.tm_mon = static_cast<int>((dos >> 21) & 0x0F) - 1;
    t.tm_mday = static_cast<int>((dos >> 16) & 0x1F);
    t.tm_hour = static_cast<int>((dos >> 11) & 0x1F);
    t.tm_min = static_cast<int>((dos >> 5) & 0x3F);
    t.tm_sec = static_cast<int>((dos & 0x1F) * 2);
    t.tm_isdst = -1;
    return static_cast<int64_t>(mktime(&t));
}

struct WalkState {
    ArchiveIndex& index;
    // Position of the current volume in index.volumes; it is copied into each EntryPart.
    // buildIndex adds one name per round and raises this once per round, which keeps the two in
    // step.
    int volume = 0;
    bool continues = false;  // another volume follows this one
};

// Adds a parsed file header: a new entry, or the next part of the entry split before it.
int addPart(WalkState& st, Entry&& e, const EntryPart& part) {
    auto& entries = st.index.entries;
    // A continuation has to follow an entry still waiting for one, under the same name. A set
    // opened in the middle therefore fails on its first header if that header continues a file, as
    // there is no entry to attach it to.
    if (part.flags & RHDF_SPLITBEFORE) {
        if (entries.empty() || !entries.back().splitAfter() || entries.back().name != e.name)
            return ERAR_BAD_ARCHIVE;
        Entry& last = entries.back();
        last.parts.push_back(part);
        // Packed sizes add up over the parts (100 and 40 bytes give 140), while the checksum is
        // replaced each time, so the last part's value remains. The other fields keep what the
        // first part said.
        last.packSize += part.packSize;
        last.crc = e.crc;
        last.hasCrc = e.hasCrc;
        return 0;
    }
    if (entries.size() >= kMaxEntries)
        return ERAR_BAD_ARCHIVE;
    e.parts.push_back(part);
    e.packSize = part.packSize;
    entries.push_back(std::move(e));
    return 0;
}

// Goes from block to block by header size plus data size. Each header must pass its checksum, and
// the archive block (0x73) must come first. File blocks (0x74) become entries, the end block
// (0x7B) stops the walk, and other types are skipped over.
int walkRar4(const Volume& vol, WalkState& st) {
    std::string head;
    uint64_t pos = sizeof(kRar4Marker);
    bool sawMain = false;
    while (pos < vol.size()) {
        if (!vol.read(pos, 7, head))
            return ERAR_BAD_DATA;
        const uint32_t type = static_cast<unsigned char>(head[2]);
        const uint32_t flags = le16(head, 3);
        const uint32_t headSize = le16(head, 5);
        if (headSize < 7 || !vol.read(pos, headSize, head))
            return ERAR_BAD_DATA;
        // The stored checksum is the low 16 bits of a CRC-32 over the header without its own first
        // two bytes.
        if ((crcOf(head.data() + 2, headSize - 2) & 0xFFFF) != le16(head, 0))
            return ERAR_BAD_DATA;
        // Flag 0x8000 says that data follows the header and its size is at offset 7. File blocks
        // replace this value below, since their size may need 64 bits.
        uint64_t dataSize = (flags & 0x8000) && headSize >= 11 ? le32(head, 7) : 0;
        if (!sawMain && type != 0x73)
            return ERAR_BAD_ARCHIVE;
        if (type == 0x73) {
            sawMain = true;
            // Later volumes carry archive flags of their own; the index reports those of the
            // first.
            if (st.volume == 0)
                st.index.archiveFlags = flags & 0x1FF;
            if (flags & 0x80)
                return ERAR_MISSING_PASSWORD;
        } else if (type == 0x74) {
            if (headSize < 32)
                return ERAR_BAD_DATA;
            Entry e;
            EntryPart part;
            part.volume = st.volume;
            uint64_t packSize = le32(head, 7), unpSize = le32(head, 11);
            e.hostOs = static_cast<unsigned char>(head[15]);
            e.crc = le32(head, 16);
            e.dosTime = le32(head, 20);
            e.mtime = unixTimeOfDos(e.dosTime);
            e.unpVer = static_cast<unsigned char>(head[24]);
            e.method = static_cast<unsigned char>(head[25]);
            const uint32_t nameSize = le16(head, 26);
            e.attributes = le32(head, 28);
            size_t at = 32;
            // The optional fields hold the upper halves of both sizes and push the name from
            // offset 32 to 40. An upper half of 1 with a lower half of 0 means 4 GiB.
            if (flags & 0x100) {
                if (headSize < 40)
                    return ERAR_BAD_DATA;
                packSize |= static_cast<uint64_t>(le32(head, 32)) << 32;
                unpSize |= static_cast<uint64_t>(le32(head, 36)) << 32;
                at = 40;
            }
            if (at + nameSize > headSize)
                return ERAR_BAD_DATA;
            e.rawName = head.substr(at, nameSize);
            const size_t zero = e.rawName.find('\0');
            // With flag 0x200 and a zero byte, the Unicode form comes from the coded bytes after
            // the zero. Otherwise the bytes before the zero, or the whole field if there is none,
            // are read as UTF-8 or Latin-1. rawName is cut at the zero only afterwards, because
            // the decoding needs what lies behind it.
            if ((flags & 0x200) && zero != std::string::npos)
                setName(e, decodeRar4Unicode(e.rawName.substr(0, zero), e.rawName.substr(zero + 1)));
            else
                setName(e, fromUtf8OrLatin1(e.rawName.substr(0, zero)));
            if (zero != std::string::npos)
                e.rawName.resize(zero);
            e.unpSize = unpSize;
            e.flags = flags & 0xFF;
            // All three dictionary bits set means a directory, so no size is derived then.
            // Otherwise they are a power of two: flags 0x80 give 4, and 64 << 4 is 1024 KB.
            e.directory = (flags & 0xE0) == 0xE0;
            e.dictSizeKb = e.directory ? 0 : 64u << ((flags >> 5) & 7);
            e.encrypted = flags & 0x04;
            // On a Unix host the attributes are the file mode, and 0xA000 is the symbolic link
            // type in its top four bits.
            e.link = e.hostOs == 3 && (e.attributes & 0xF000) == 0xA000;
            dataSize = packSize;
            part.packSize = packSize;
            part.flags = flags & 0xFF;
            part.crc = e.crc;
            part.dataOffset = pos + headSize;
            part.truncated = pos + headSize > vol.size() || dataSize > vol.size() - pos - headSize;
            if (int rc = addPart(st, std::move(e), part))
                return rc;
            // The entry is already in the list at this point, so it can still be reported. The
            // walk can't go past data that runs beyond the volume, so the error is left in
            // endResult.
            if (part.truncated) {
                st.index.endResult = ERAR_BAD_DATA;
                return 0;
            }
        } else if (type == 0x7B) {
            st.continues = flags & 0x0001;
            return 0;
        }
        // Also keeps the addition below from wrapping: after this check pos can at most reach the
        // end of the volume.
        if (dataSize > vol.size() - pos - headSize)
            return ERAR_BAD_DATA;
        pos += headSize + dataSize;
    }
    // Reached when the volume has no end block. Another volume is then expected if the set is
    // flagged as multi-volume and its last entry is still split.
    st.continues =
        (st.index.archiveFlags & ROADF_VOLUME) && !st.index.entries.empty() && st.index.entries.back().splitAfter();
    return sawMain ? 0 : ERAR_BAD_ARCHIVE;
}

// The file header fields of RAR 5, after type and flags.
int parseRar5File(Cursor& c,
                  uint64_t headFlags,
                  uint64_t extraSize,
                  uint64_t dataSize,
                  WalkState& st,
                  uint64_t dataOffset,
                  bool truncated) {
    Entry e;
    EntryPart part;
    part.volume = st.volume;
    const uint64_t fileFlags = c.vint();
    e.unpSize = c.vint();
    e.unpSizeKnown = !(fileFlags & 0x0008);
    e.attributes = static_cast<uint32_t>(c.vint());
    if (fileFlags & 0x0002) {
        e.mtime = c.u32();
        e.dosTime = dosTimeOf(e.mtime);
    }
    e.hasCrc = fileFlags & 0x0004;
    if (e.hasCrc)
        e.crc = c.u32();
    const uint64_t compression = c.vint();
    const uint64_t host = c.vint();
    const uint64_t nameLength = c.vint();
    std::string name = c.take(nameLength);
    // One check covers all the fields read above, as `bad` stays set once raised. The second half
    // makes sure the extra area, which is counted back from the end of the header, doesn't begin
    // before the fields just read.
    if (c.bad || extraSize > c.end - c.pos)
        return ERAR_BAD_DATA;
    Cursor extra{c.bytes, c.end - extraSize, c.end};
    while (extra.pos < extra.end && !extra.bad) {
        const uint64_t size = extra.vint();
        const size_t start = extra.pos;
        if (extra.bad || size > extra.end - start)
            return ERAR_BAD_DATA;
        // Only the types matter here: 0x01 marks encryption, 0x05 a redirection. The cursor then
        // jumps by the record's declared size, which counts from its type field, so unknown
        // records and unread contents are passed over.
        const uint64_t type = extra.vint();
        e.encrypted = e.encrypted || type == 0x01;
        e.link = e.link || type == 0x05;
        extra.pos = start + size;
    }
    e.directory = fileFlags & 0x0001;
    // Translated to the RAR 4 numbering that Entry uses: 0 becomes 2 (Windows), 1 becomes 3
    // (Unix), anything else 99.
    e.hostOs = host == 0 ? 2 : host == 1 ? 3 : 99;
    e.unpVer = (compression & 0x3F) == 0 ? 50 : 70;
    // Methods 0 to 7 are moved to 0x30 and up, the range RAR 4 stores directly. The dictionary is
    // again a power of two: an exponent of 5 gives 128 << 5 = 4096 KB.
    e.method = 0x30 + static_cast<uint32_t>((compression >> 7) & 7);
    e.dictSizeKb = e.directory ? 0 : static_cast<uint32_t>(128u << ((compression >> 10) & 0x0F));
    e.rawName = name;
    setName(e, fromUtf8OrLatin1(name));
    // Rebuilds the flags in the interface's RAR 4 layout, so that addPart and splitAfter() work
    // alike for both formats. This has to come after the extra records, which decide whether the
    // entry is encrypted.
    uint32_t flags = 0;
    if (headFlags & 0x0008)
        flags |= RHDF_SPLITBEFORE;
    if (headFlags & 0x0010)
        flags |= RHDF_SPLITAFTER;
    if (e.encrypted)
        flags |= RHDF_ENCRYPTED;
    if (compression & 0x40)
        flags |= RHDF_SOLID;
    flags |= e.directory ? 0xE0 : dictBits(e.dictSizeKb);
    e.flags = flags;
    e.link = e.link || (host == 1 && (e.attributes & 0xF000) == 0xA000);
    part.flags = flags;
    part.packSize = dataSize;
    part.crc = e.crc;
    part.dataOffset = dataOffset;
    part.truncated = truncated;
    return addPart(st, std::move(e), part);
}

int walkRar5(const Volume& vol, WalkState& st) {
    std::string head;
    uint64_t pos = sizeof(kRar5Marker);
    bool sawMain = false;
    while (pos < vol.size()) {
        std::string prefix;
        // Four checksum bytes and up to three for the size field. Close to the end of the volume
        // fewer may be left, but below five there is no room for even a one-byte size.
        const size_t prefixSize = static_cast<size_t>(std::min<uint64_t>(7, vol.size() - pos));
        if (prefixSize < 5 || !vol.read(pos, prefixSize, prefix))
            return ERAR_BAD_DATA;
        Cursor sizeField{prefix, 4, prefix.size()};
        const uint64_t headSize = sizeField.vint();
        if (sizeField.bad || headSize == 0 || headSize > kRar5MaxHeader)
            return ERAR_BAD_DATA;
        // The stored size counts from after the size field: a one-byte field saying 20 gives 5 +
        // 20 = 25 bytes in all. The checksum covers everything after its own four bytes, the size
        // field included.
        const uint64_t total = sizeField.pos + headSize;
        if (!vol.read(pos, static_cast<size_t>(total), head))
            return ERAR_BAD_DATA;
        if (crcOf(head.data() + 4, total - 4) != le32(head, 0))
            return ERAR_BAD_DATA;
        Cursor c{head, sizeField.pos, head.size()};
        const uint64_t type = c.vint();
        const uint64_t headFlags = c.vint();
        const uint64_t extraSize = headFlags & 0x0001 ? c.vint() : 0;
        const uint64_t dataSize = headFlags & 0x0002 ? c.vint() : 0;
        if (c.bad)
            return ERAR_BAD_DATA;
        // An encryption header (type 4) may stand before the main header, and then everything
        // after it is unreadable without the password. Any other type in first place is a
        // malformed archive.
        if (!sawMain && type != 1)
            return type == 4 ? ERAR_MISSING_PASSWORD : ERAR_BAD_ARCHIVE;
        // The subtraction can't wrap, because reading the header has shown that pos + total lies
        // within the volume. For a file header the flag goes into the part and ends the walk; for
        // other skipped blocks it is an error.
        const bool truncated = dataSize > vol.size() - pos - total;
        if (type == 1) {
            sawMain = true;
            const uint64_t archFlags = c.vint();
            if (c.bad)
                return ERAR_BAD_DATA;
            if (st.volume == 0) {
                uint32_t f = 0;
                // Main header bit 0x02 is set when a volume number is stored, which the first
                // volume lacks; its absence is what sets ROADF_FIRSTVOLUME.
                if (archFlags & 0x01)
                    f |= ROADF_VOLUME | ROADF_NEWNUMBERING | (archFlags & 0x02 ? 0 : ROADF_FIRSTVOLUME);
                if (archFlags & 0x04)
                    f |= ROADF_SOLID;
                if (archFlags & 0x08)
                    f |= ROADF_RECOVERY;
                if (archFlags & 0x10)
                    f |= ROADF_LOCK;
                st.index.archiveFlags = f;
            }
        } else if (type == 2) {
            if (int rc = parseRar5File(c, headFlags, extraSize, dataSize, st, pos + total, truncated))
                return rc;
            if (truncated) {
                st.index.endResult = ERAR_BAD_DATA;
                return 0;
            }
        } else if (type == 4) {
            return ERAR_MISSING_PASSWORD;
        } else if (type == 5) {
            st.continues = c.vint() & 0x0001;
            return 0;
        }
        if (truncated)
            return ERAR_BAD_DATA;
        pos += total + dataSize;
    }
    // Unlike the RAR 4 walk, a volume without an end header is taken as the last one, even if its
    // last entry is split.
    st.continues = false;
    return sawMain ? 0 : ERAR_BAD_ARCHIVE;
}

bool fileExists(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

}  // namespace

std::string nextVolumeName(const std::string& name, bool newNumbering) {
    std::string next = name;
    const size_t slash = next.find_last_of('/');
    const size_t dot = next.find_last_of('.');
    if (dot == std::string::npos || (slash != std::string::npos && dot < slash)) {
        next.append(".r00");
        return next;
    }
    if (newNumbering) {
        // Increment the last run of digits before the extension, widening it on overflow.
        size_t end = dot;
        // Steps back over non-digits within the file name, so a number needn't touch the
        // extension: "x1.foo.rar" becomes "x2.foo.rar". The slash stops the search from changing a
        // directory's number.
        while (end > 0 && !isdigit(static_cast<unsigned char>(next[end - 1])) && next[end - 1] != '/')
            --end;
        size_t i = end;
        while (i > 0 && isdigit(static_cast<unsigned char>(next[i - 1]))) {
            if (next[i - 1] != '9') {
                ++next[i - 1];
                return next;
            }
            // Carries to the left: "x.part19.rar" becomes "x.part20.rar". If every digit was 9,
            // they are all zeros now and a 1 goes in front, so "x.part9.rar" becomes
            // "x.part10.rar".
            next[i - 1] = '0';
            --i;
        }
        if (i < end) {
            next.insert(next.begin() + static_cast<std::ptrdiff_t>(i), '1');
            return next;
        }
        // No number to count on: fall back to the old scheme.
    }
    std::string ext = next.substr(dot + 1);
    if (ext.size() != 3 || !isdigit(static_cast<unsigned char>(ext[1])) || !isdigit(static_cast<unsigned char>(ext[2])))
        return next.substr(0, dot + 1) +
               (ext.size() == 3 && isupper(static_cast<unsigned char>(ext[0])) ? "R00" : "r00");
    int number = (ext[1] - '0') * 10 + (ext[2] - '0') + 1;
    // After 99 the letter advances: "x.r99" is followed by "x.s00".
    if (number == 100) {
        number = 0;
        ++ext[0];
    }
    ext[1] = static_cast<char>('0' + number / 10);
    ext[2] = static_cast<char>('0' + number % 10);
    return next.substr(0, dot + 1) + ext;
}

uint32_t dosTimeOf(int64_t unixTime) {
    time_t t = static_cast<time_t>(unixTime);
    struct tm lt {};
    // DOS dates begin in 1980; earlier or unconvertible times are reported as 1 January 1980,
    // midnight.
    if (!localtime_r(&t, &lt) || lt.tm_year < 80)
        return (1 << 21) | (1 << 16);
    return static_cast<uint32_t>((lt.tm_year - 80) << 25 | (lt.tm_mon + 1) << 21 | lt.tm_mday << 16 | lt.tm_hour << 11 |
                                 lt.tm_min << 5 | lt.tm_sec / 2);
}

// Each round opens a volume, picks the walker by its marker and, if the walker asks for more,
// finds the next name. An error is returned directly only while the first volume has given no
// entry. After that the result is 0 and the error waits in endResult, so the entries found so far
// stay usable.
int buildIndex(const std::string& path, const VolumeAsk& ask, ArchiveIndex& index) {
    index = ArchiveIndex{};
    std::string current = path;
    std::string expected = path;  // the set's own naming, kept when a volume was found under another name
    WalkState st{index};
    for (;;) {
        Volume vol(current);
        if (!vol.ok())
            return st.volume == 0 ? ERAR_EOPEN : (index.endResult = ERAR_EOPEN, 0);
        std::string marker;
        int rc;
        if (vol.read(0, 8, marker) && memcmp(marker.data(), kRar5Marker, 8) == 0) {
            if (st.volume > 0 && index.format != 5)
                rc = ERAR_BAD_ARCHIVE;
            else
                index.format = 5, rc = walkRar5(vol, st);
        } else if (vol.read(0, 7, marker) && memcmp(marker.data(), kRar4Marker, 7) == 0) {
            if (st.volume > 0 && index.format != 4)
                rc = ERAR_BAD_ARCHIVE;
            else
                index.format = 4, rc = walkRar4(vol, st);
        } else {
            rc = vol.read(0, 7, marker) && memcmp(marker.data(), kRar4Marker, 6) == 0 ? ERAR_UNKNOWN_FORMAT
                                                                                      : ERAR_BAD_ARCHIVE;
        }
        index.volumes.push_back(current);
        if (rc != 0) {
            if (st.volume == 0 && index.entries.empty())
                return rc;
            index.endResult = rc;
            return 0;
        }
        // A truncated part makes the walker return 0 but changes endResult, so that has to be
        // tested too before going on.
        if (!st.continues || index.endResult != ERAR_END_ARCHIVE)
            return 0;
        if (index.volumes.size() >= kMaxVolumes) {
            index.endResult = ERAR_BAD_ARCHIVE;
            return 0;
        }
        expected = nextVolumeName(expected, index.format == 5 || (index.archiveFlags & ROADF_NEWNUMBERING));
        std::string next = expected;
        // The callback is asked again for each name that doesn't exist. Returning true with the
        // name unchanged is accepted if the file has appeared meanwhile; otherwise the loop ends,
        // as it would ask the same question forever.
        while (!fileExists(next)) {
            const std::string before = next;
            if (!ask || !ask(next) || (next == before && !fileExists(next))) {
                index.endResult = ERAR_EOPEN;
                return 0;
            }
        }
        // A callback may name a volume already walked, which would otherwise send the loop round
        // the same files again.
        for (const std::string& seen : index.volumes)
            if (seen == next) {
                index.endResult = ERAR_BAD_ARCHIVE;
                return 0;
            }
        current = next;
        ++st.volume;
        st.continues = false;
    }
}

}  // namespace oru::unrar
