// The archive behind an interface handle: headers from our index, data through libarchive, checked against the
// entry's CRC32, size and the extraction bounds before a file is committed.
#include "unrar/rar_archive.h"

#include <archive.h>
#include <archive_entry.h>
#include <fcntl.h>
#include <unistd.h>
#include <zlib.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

#include "unrar/confined_output.h"
#include "unrar/utf.h"

namespace oru::unrar {
namespace {

uint64_t environmentValue(const char* name, uint64_t fallback) {
    const char* text = std::getenv(name);
    if (!text || !*text)
        return fallback;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // The whole text must be a positive decimal number: "500" is used, while "500x" and "0" give
    // the fallback.
    return end && *end == '\0' && value > 0 ? value : fallback;
}

// Zero means no value was set, so currentLimits looks at the environment next and then at the
// built-in default.
std::atomic<uint64_t> g_maxRatio{0};
std::atomic<uint64_t> g_maxTotal{0};

uint64_t saturatingProduct(uint64_t a, uint64_t b) {
    // Dividing first detects the overflow before it can wrap. A product too large becomes the
    // maximum, so a huge ratio acts as no bound instead of a small one.
    return b != 0 && a > std::numeric_limits<uint64_t>::max() / b ? std::numeric_limits<uint64_t>::max() : a * b;
}

void fillHeader(RARHeaderDataEx& h, const Entry& e, const EntryPart* part, const std::string& volume) {
    // The comment and redirection buffers belong to the caller, so their pointers and sizes are
    // saved across the memset that clears the rest.
    char* cmtBuf = h.CmtBuf;
    const unsigned cmtBufSize = h.CmtBufSize;
    wchar_t* redirName = h.RedirName;
    const unsigned redirNameSize = h.RedirNameSize;
    std::memset(&h, 0, sizeof(h));
    h.CmtBuf = cmtBuf;
    h.CmtBufSize = cmtBufSize;
    h.RedirName = redirName;
    h.RedirNameSize = redirNameSize;
    if (redirName && redirNameSize)
        redirName[0] = 0;
    copyNarrow(volume, h.ArcName, sizeof(h.ArcName));
    copyWide(fromUtf8OrLatin1(volume), h.ArcNameW, sizeof(h.ArcNameW) / sizeof(wchar_t));
    copyNarrow(e.name, h.FileName, sizeof(h.FileName));
    copyWide(e.wideName, h.FileNameW, sizeof(h.FileNameW) / sizeof(wchar_t));
    const uint64_t packSize = part ? part->packSize : e.packSize;
    h.Flags = part ? part->flags : e.flags;
    // 64-bit sizes are split into two 32-bit halves: 5 GiB, 0x140000000, becomes low 0x40000000
    // and high 1.
    h.PackSize = static_cast<unsigned>(packSize);
    h.PackSizeHigh = static_cast<unsigned>(packSize >> 32);
    h.UnpSize = static_cast<unsigned>(e.unpSize);
    h.UnpSizeHigh = static_cast<unsigned>(e.unpSize >> 32);
    h.HostOS = e.hostOs;
    // A part that continues in the next volume reports its own checksum; otherwise the checksum of
    // the whole entry is given.
    h.FileCRC = part && (part->flags & RHDF_SPLITAFTER) ? part->crc : e.crc;
    h.FileTime = e.dosTime;
    h.UnpVer = e.unpVer;
    h.Method = e.method;
    h.FileAttr = e.attributes;
    h.DictSize = e.dictSizeKb;
    h.HashType = e.hasCrc ? RAR_HASH_CRC32 : RAR_HASH_NONE;
    h.RedirType = e.link ? 1 : 0;
    // FILETIME: 100 ns units since 1601.
    const uint64_t fileTime = static_cast<uint64_t>(e.mtime + 11644473600LL) * 10000000ULL;
    // An mtime of 0 gives 116444736000000000, stored as high 0x019DB1DE and low 0xD53E8000.
    h.MtimeLow = static_cast<unsigned>(fileTime);
    h.MtimeHigh = static_cast<unsigned>(fileTime >> 32);
}

}  // namespace

ExtractLimits currentLimits() {
    ExtractLimits limits;
    const uint64_t ratio = g_maxRatio.load();
    const uint64_t total = g_maxTotal.load();
    limits.maxRatio = ratio ? ratio : environmentValue("ORU_UNRAR_MAX_RATIO", limits.maxRatio);
    limits.maxTotalBytes = total ? total : environmentValue("ORU_UNRAR_MAX_TOTAL", limits.maxTotalBytes);
    return limits;
}

// The constructor takes a copy of the limits, so a change here reaches only archives constructed
// later. Passing 0 returns that limit to the environment or default.
void setLimits(uint64_t maxRatio, uint64_t maxTotalBytes) {
    g_maxRatio = maxRatio;
    g_maxTotal = maxTotalBytes;
}

RarArchive::RarArchive(unsigned mode, UNRARCALLBACK callback, LPARAM userData)
    : m_mode(mode), m_callback(callback), m_userData(userData), m_limits(currentLimits()) {}

RarArchive::~RarArchive() {
    close();
}

int RarArchive::close() {
    if (m_reader) {
        const int rc = archive_read_free(m_reader);
        // Cleared so that the destructor, which calls close again, does not free the reader twice.
        m_reader = nullptr;
        return rc == ARCHIVE_OK ? 0 : ERAR_ECLOSE;
    }
    return 0;
}

int RarArchive::open(const std::string& path) {
    return buildIndex(
        path, [this](std::string& name) { return askVolume(name, RAR_VOL_ASK); }, m_index);
}

// The general callback takes precedence over the older volume procedure. Returns false when the
// caller aborts; on success name holds what the caller left in the buffer, which may be a
// different path.
bool RarArchive::askVolume(std::string& name, int mode) {
    if (m_callback) {
        std::vector<wchar_t> wide(ORU_RAR_VOLUME_NAME_SIZE);
        std::vector<char> narrow(ORU_RAR_VOLUME_NAME_SIZE);
        copyWide(fromUtf8OrLatin1(name), wide.data(), wide.size());
        copyNarrow(name, narrow.data(), narrow.size());
        if (m_callback(UCM_CHANGEVOLUMEW, m_userData, reinterpret_cast<LPARAM>(wide.data()), mode) == -1)
            return false;
        if (m_callback(UCM_CHANGEVOLUME, m_userData, reinterpret_cast<LPARAM>(narrow.data()), mode) == -1)
            return false;
        // The caller may have filled the buffer to the end, so termination is forced before it is
        // read as a string.
        wide.back() = 0;
        narrow.back() = 0;
        const std::string fromWide = wideToUtf8(wide.data());
        // Both buffers start with the same name. If the wide one no longer matches it, that one
        // wins; otherwise the narrow one is taken, changed or not.
        name = fromWide != name ? fromWide : std::string(narrow.data());
        return true;
    }
    if (m_changeVolProc) {
        std::vector<char> narrow(ORU_RAR_VOLUME_NAME_SIZE);
        copyNarrow(name, narrow.data(), narrow.size());
        if (m_changeVolProc(narrow.data(), mode) == 0)
            return false;
        narrow.back() = 0;
        name = narrow.data();
        return true;
    }
    // With nobody to ask, a notification counts as accepted, but a request for a volume fails.
    return mode == RAR_VOL_NOTIFY;
}

// Announces volumes in ascending order, each index once, since m_notifiedVolume only moves
// forward. The name is a copy and the answer is ignored, so the caller cannot redirect a volume
// already in the index.
void RarArchive::notifyVolumesUpTo(int volume) {
    while (m_notifiedVolume < volume && m_notifiedVolume + 1 < static_cast<int>(m_index.volumes.size())) {
        std::string name = m_index.volumes[static_cast<size_t>(++m_notifiedVolume)];
        askVolume(name, RAR_VOL_NOTIFY);
    }
}

// The two interfaces signal a stop differently: the callback with -1, the data procedure with 0.
// When both are set, both receive the block.
bool RarArchive::reportData(const void* data, size_t size) {
    const auto address = reinterpret_cast<LPARAM>(data);
    if (m_callback && m_callback(UCM_PROCESSDATA, m_userData, address, static_cast<LPARAM>(size)) == -1)
        return false;
    if (m_processDataProc &&
        m_processDataProc(static_cast<unsigned char*>(const_cast<void*>(data)), static_cast<int>(size)) == 0)
        return false;
    return true;
}

// RAR 5 stored data is read straight from the volumes at the offsets of our index: libarchive's RAR 5 reader (3.6)
// loses its place in a stored entry split across volumes when the entry does not start its volume.
int RarArchive::pumpStored(const Entry& entry, const Consumer& consume) {
    std::vector<char> buffer(1 << 16);
    for (const EntryPart& part : entry.parts) {
        if (part.truncated)
            return ERAR_BAD_DATA;
        const int fd = ::open(m_index.volumes[static_cast<size_t>(part.volume)].c_str(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return ERAR_EOPEN;
        uint64_t done = 0;
        int rc = 0;
        while (rc == 0 && done < part.packSize) {
            // Never reads beyond the part: with 100000 packed bytes the requests are at most 65536
            // and then 34464, so the next header is not taken for data.
            const size_t want = static_cast<size_t>(std::min<uint64_t>(buffer.size(), part.packSize - done));
            const ssize_t n = ::pread(fd, buffer.data(), want, static_cast<off_t>(part.dataOffset + done));
            // Zero bytes before the part is complete means the volume is shorter than the index
            // says, which is an error here and not a normal end.
            if (n <= 0)
                rc = ERAR_EREAD;
            else
                rc = consume(buffer.data(), static_cast<size_t>(n)), done += static_cast<uint64_t>(n);
        }
        ::close(fd);
        if (rc)
            return rc;
    }
    return 0;
}

// Everything else comes from libarchive over all volumes, advanced to the current entry.
int RarArchive::pumpLibarchive(const Consumer& consume) {
    // The reader is opened on first use and kept, so that extracting entries in order passes over
    // the archive once.
    if (!m_reader) {
        m_reader = archive_read_new();
        if (!m_reader)
            return ERAR_NO_MEMORY;
        archive_read_support_format_rar(m_reader);
        archive_read_support_format_rar5(m_reader);
        std::vector<const char*> names;
        for (const std::string& volume : m_index.volumes)
            names.push_back(volume.c_str());
        names.push_back(nullptr);
        if (archive_read_open_filenames(m_reader, names.data(), 1 << 16) != ARCHIVE_OK)
            return ERAR_EOPEN;
    }
    // m_readerEntries counts the headers read so far. For index 4 the loop stops at 5, and
    // libarchive skips the data of the entries passed on the way.
    while (m_readerEntries <= m_currentIndex) {
        struct archive_entry* ae = nullptr;
        if (archive_read_next_header(m_reader, &ae) < ARCHIVE_WARN)
            return ERAR_BAD_DATA;
        ++m_readerEntries;
    }
    // The reader only goes forward, so the count must be exactly one past the wanted index.
    if (m_readerEntries != m_currentIndex + 1)
        return ERAR_BAD_DATA;  // already read past
    for (uint64_t count = 0;;) {
        const void* buffer = nullptr;
        size_t size = 0;
        la_int64_t offset = 0;
        const int rc = archive_read_data_block(m_reader, &buffer, &size, &offset);
        if (rc == ARCHIVE_EOF)
            return 0;
        // The consumer gets no offsets, so blocks must follow without gaps: after 4096 bytes the
        // next one has to start at 4096.
        if (rc < ARCHIVE_WARN || offset != static_cast<la_int64_t>(count))
            return ERAR_BAD_DATA;
        count += size;
        if (size > 0)
            if (int consumed = consume(buffer, size))
                return consumed;
    }
}

int RarArchive::readHeader(RARHeaderDataEx& header) {
    const auto& entries = m_index.entries;
    // Past the last entry, the index decides between a normal end and an error.
    if (m_nextEntry >= entries.size())
        return m_index.endResult;
    const Entry& entry = entries[m_nextEntry];
    // In this mode an entry is listed once per part: three parts give three headers before
    // m_nextEntry moves on.
    if (m_mode == RAR_OM_LIST_INCSPLIT) {
        const EntryPart& part = entry.parts[m_nextPart];
        fillHeader(header, entry, &part, m_index.volumes[static_cast<size_t>(part.volume)]);
        notifyVolumesUpTo(part.volume);
        if (++m_nextPart == entry.parts.size()) {
            m_nextPart = 0;
            ++m_nextEntry;
        }
        m_current = &entry;
        m_currentProcessed = false;
        return 0;
    }
    // pumpLibarchive uses m_currentIndex to find the entry's data. The split listing does not set
    // it, because processFile reads no data in that mode.
    m_currentIndex = m_nextEntry++;
    fillHeader(header, entry, nullptr, m_index.volumes[static_cast<size_t>(entry.parts.front().volume)]);
    notifyVolumesUpTo(entry.parts.front().volume);
    m_current = &entry;
    m_currentProcessed = false;
    return 0;
}

int RarArchive::processFile(int operation, const std::string* destPath, const std::string* destName) {
    if (!m_current || m_currentProcessed)
        return ERAR_UNKNOWN;
    // Set before any work, so a second call for the same header returns ERAR_UNKNOWN even if the
    // first one failed.
    m_currentProcessed = true;
    if (m_mode != RAR_OM_EXTRACT || operation == RAR_SKIP)
        return 0;
    if (operation != RAR_TEST && operation != RAR_EXTRACT)
        return ERAR_UNKNOWN;
    const Entry& entry = *m_current;
    // The caller hears of all volumes up to the entry's last part before its data is read.
    notifyVolumesUpTo(entry.parts.back().volume);
    if (entry.encrypted)
        return passwordFor(entry);
    // Folders and links have no data to check, so testing them succeeds at once.
    if (operation == RAR_TEST)
        return entry.directory || entry.link ? 0 : readData(entry, nullptr);
    return extract(entry, destPath, destName);
}

int RarArchive::passwordFor(const Entry& entry) {
    // Asked at most once while a password is held; an empty answer is asked for again at the next
    // encrypted entry.
    if (m_password.empty() && m_callback) {
        std::vector<wchar_t> wide(128, 0);
        std::vector<char> narrow(128, 0);
        if (m_callback(UCM_NEEDPASSWORDW, m_userData, reinterpret_cast<LPARAM>(wide.data()), 128) == -1 ||
            m_callback(UCM_NEEDPASSWORD, m_userData, reinterpret_cast<LPARAM>(narrow.data()), 128) == -1)
            return ERAR_MISSING_PASSWORD;
        wide.back() = 0;
        narrow.back() = 0;
        // The wide answer is preferred, and the narrow one counts only when the wide buffer is
        // empty.
        m_password = wide[0] ? wideToUtf8(wide.data()) : std::string(narrow.data());
    }
    // libarchive's RAR readers cannot decrypt, so an encrypted entry is never extracted.
    return m_password.empty() ? ERAR_MISSING_PASSWORD : ERAR_UNKNOWN;
}

// Streams the entry through the size and checksum tests. Without an output, as in a test, nothing
// is written and the ratio and total bounds do not apply, but a known unpacked size still does.
int RarArchive::readData(const Entry& entry, ConfinedOutput* out) {
    uint64_t allowed = std::numeric_limits<uint64_t>::max();
    if (out) {
        // With 1000 packed bytes and a ratio of 100 the entry may grow to 100000 bytes; if a total
        // of 50000 has 20000 used, only 30000 are allowed.
        allowed = std::min(saturatingProduct(entry.packSize, m_limits.maxRatio),
                           m_limits.maxTotalBytes > m_written ? m_limits.maxTotalBytes - m_written : 0);
    }
    uint32_t crc = static_cast<uint32_t>(crc32(0, nullptr, 0));
    uint64_t count = 0;
    const Consumer consume = [&](const void* buffer, size_t size) {
        // count never passes either bound, so the subtractions cannot wrap. The check comes before
        // the write, so an oversized block never reaches the disk or the caller.
        if ((entry.unpSizeKnown && size > entry.unpSize - count) || size > allowed - count)
            return ERAR_BAD_DATA;
        crc = static_cast<uint32_t>(crc32(crc, static_cast<const Bytef*>(buffer), static_cast<uInt>(size)));
        count += size;
        if (out && !out->write(buffer, size))
            return ERAR_EWRITE;
        return reportData(buffer, size) ? 0 : ERAR_UNKNOWN;
    };
    // Both sources feed the same consumer, so the bounds and checksum hold whichever one supplies
    // the data.
    if (int rc = entry.method == 0x30 && m_index.format == 5 ? pumpStored(entry, consume) : pumpLibarchive(consume))
        return rc;
    // The consumer catches too much data; this catches too little, and content that does not match
    // its checksum.
    if ((entry.unpSizeKnown && count != entry.unpSize) || (entry.hasCrc && crc != entry.crc))
        return ERAR_BAD_DATA;
    // Only entries that passed the checks count towards the total; a failed one uses up none of
    // it.
    if (out)
        m_written += count;
    return 0;
}

int RarArchive::extract(const Entry& entry, const std::string* destPath, const std::string* destName) {
    // Being local, it removes the temporary file on every return before a successful commit.
    ConfinedOutput out;
    if (entry.link)
        return ERAR_ECREATE;  // links are never created: they could point out of the folder
    if (entry.directory)
        return out.makeDirectory(destPath, destName, entry.name);
    // Refuse before creating anything when the header itself announces more than the bounds allow.
    if (entry.unpSizeKnown && (entry.unpSize > saturatingProduct(entry.packSize, m_limits.maxRatio) ||
                               entry.unpSize > m_limits.maxTotalBytes - std::min(m_written, m_limits.maxTotalBytes)))
        return ERAR_BAD_DATA;
    if (int rc = out.begin(destPath, destName, entry.name))
        return rc;
    // The caller has already received the blocks by the time a checksum mismatch shows, but the
    // file appears under its final name only after commit.
    if (int rc = readData(entry, &out))
        return rc;
    // For hostOs 3 the entry's own permission bits are used with owner read and write added, so
    // 0444 becomes 0644. Set-user-id and similar bits are masked off.
    const uint32_t mode = entry.hostOs == 3 ? (entry.attributes & 0777) | 0600 : 0644;
    return out.commit(entry.mtime, mode);
}

}  // namespace oru::unrar
