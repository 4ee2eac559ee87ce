// Our own walk over the headers of RAR 4 and RAR 5 volumes: the entries with the fields the interface reports
// (names, sizes, CRCs, host, times, flags), the volumes they span, and where the walk stopped.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

namespace oru::unrar {

struct EntryPart {
    int volume = 0;
    uint64_t packSize = 0;
    uint64_t dataOffset = 0;  // where the part's data starts in its volume
    uint32_t flags = 0;       // interface header flags of this part (split before/after, ...)
    uint32_t crc = 0;
    bool truncated = false;  // the volume ends inside this part's data
};

struct Entry {
    std::string rawName;      // the name bytes as stored
    std::string name;         // UTF-8, '/' between components (backslashes count as separators)
    std::u32string wideName;  // the same, as code points
    uint32_t flags = 0;       // interface flags of the first part
    uint64_t packSize = 0;    // all parts
    uint64_t unpSize = 0;
    bool unpSizeKnown = true;
    uint32_t hostOs = 0;  // 0 DOS, 1 OS/2, 2 Windows, 3 Unix
    uint32_t crc = 0;     // of the unpacked data (the last part's field)
    bool hasCrc = true;
    uint32_t dosTime = 0;
    int64_t mtime = 0;  // Unix seconds
    uint32_t unpVer = 0;
    uint32_t method = 0x30;
    uint32_t attributes = 0;
    uint32_t dictSizeKb = 0;
    bool directory = false;
    bool link = false;  // symbolic link, hard link or any other redirection
    bool encrypted = false;
    std::vector<EntryPart> parts;
    bool splitAfter() const { return !parts.empty() && (parts.back().flags & 0x02); }
};

struct ArchiveIndex {
    int format = 0;             // 4 or 5
    uint32_t archiveFlags = 0;  // ROADF_*
    std::vector<std::string> volumes;
    std::vector<Entry> entries;
    int endResult = 10;  // what reading past the last entry answers: ERAR_END_ARCHIVE or an error
};

// Asked for a volume that does not exist: may change the name; false stops.
using VolumeAsk = std::function<bool(std::string& name)>;

// Walks every volume starting with `path`. Returns 0 or the open error (ERAR_*); errors after the first entry
// header end the entry list and are kept in endResult.
int buildIndex(const std::string& path, const VolumeAsk& ask, ArchiveIndex& index);

// The name of the volume after `name` ("x.part1.rar" → "x.part2.rar", "x.rar" → "x.r00" → "x.r01").
std::string nextVolumeName(const std::string& name, bool newNumbering);

// DOS date and time of a Unix time, in local time.
uint32_t dosTimeOf(int64_t unixTime);

}  // namespace oru::unrar
