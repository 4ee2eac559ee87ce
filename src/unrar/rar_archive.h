// One open archive behind an interface handle: our header index for the fields, libarchive for the data.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "unrar/rar_index.h"
#include "unrar/unrar.h"

struct archive;

namespace oru::unrar {

struct ExtractLimits {
    uint64_t maxRatio = 1000;
    uint64_t maxTotalBytes = 8ull << 30;
};

// The limits archives opened from now on get (set through the interface or the environment).
ExtractLimits currentLimits();
void setLimits(uint64_t maxRatio, uint64_t maxTotalBytes);

class RarArchive {
public:
    RarArchive(unsigned mode, UNRARCALLBACK callback, LPARAM userData);
    ~RarArchive();
    RarArchive(const RarArchive&) = delete;
    RarArchive& operator=(const RarArchive&) = delete;

    int open(const std::string& path);
    unsigned archiveFlags() const { return m_index.archiveFlags; }
    int readHeader(RARHeaderDataEx& header);
    int processFile(int operation, const std::string* destPath, const std::string* destName);
    int close();

    void setCallback(UNRARCALLBACK callback, LPARAM userData) {
        m_callback = callback;
        m_userData = userData;
    }
    void setChangeVolProc(CHANGEVOLPROC proc) { m_changeVolProc = proc; }
    void setProcessDataProc(PROCESSDATAPROC proc) { m_processDataProc = proc; }
    void setPassword(const char* password) { m_password = password ? password : ""; }

private:
    bool askVolume(std::string& name, int mode);
    void notifyVolumesUpTo(int volume);
    bool reportData(const void* data, size_t size);
    using Consumer = std::function<int(const void* data, size_t size)>;
    int pumpStored(const Entry& entry, const Consumer& consume);
    int pumpLibarchive(const Consumer& consume);
    int readData(const Entry& entry, class ConfinedOutput* out);
    int extract(const Entry& entry, const std::string* destPath, const std::string* destName);
    int passwordFor(const Entry& entry);

    unsigned m_mode;
    UNRARCALLBACK m_callback;
    LPARAM m_userData;
    CHANGEVOLPROC m_changeVolProc = nullptr;
    PROCESSDATAPROC m_processDataProc = nullptr;
    std::string m_password;
    ExtractLimits m_limits;
    ArchiveIndex m_index;
    struct archive* m_reader = nullptr;
    size_t m_readerEntries = 0;  // entries libarchive has read the headers of
    size_t m_currentIndex = 0;
    size_t m_nextEntry = 0;  // entries (or, listing split parts, parts) reported so far
    size_t m_nextPart = 0;
    const Entry* m_current = nullptr;
    bool m_currentProcessed = true;
    int m_notifiedVolume = 0;
    uint64_t m_written = 0;
};

}  // namespace oru::unrar
