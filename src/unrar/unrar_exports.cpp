// The exported C entry points: handles are RarArchive objects; no exception leaves the library.
#include <cstring>
#include <memory>
#include <new>

#include "unrar/rar_archive.h"
#include "unrar/unrar.h"
#include "unrar/utf.h"

// Maps the flat C calls onto one heap-allocated RarArchive per open archive, whose address is the
// caller's handle. Opening passes ownership to the caller only on success, the other calls borrow
// the object, and closing deletes it. Narrow and wide variants convert their names to std::string
// and meet in shared helpers, where the try blocks turn exceptions into ERAR codes, as a C caller
// could not catch them. Default visibility keeps the marked functions reachable even if the
// library is built with hidden symbols.
#define ORU_EXPORT extern "C" __attribute__((visibility("default")))

using oru::unrar::RarArchive;

namespace {

// The cast is unchecked: it relies on the handle being a pointer that openArchive released and
// that has not been closed. Null stays null, so callers test for it.
RarArchive* archiveOf(HANDLE handle) {
    return static_cast<RarArchive*>(handle);
}

// The reference parameters are fields of the caller's structure, so results land there directly.
// `flags` is written only on success, which is why callers set it to zero beforehand.
HANDLE openArchive(const std::string& name,
                   unsigned mode,
                   UNRARCALLBACK callback,
                   LPARAM userData,
                   unsigned& result,
                   unsigned& flags,
                   unsigned& cmtSize,
                   unsigned& cmtState) {
    cmtSize = 0;
    cmtState = 0;  // archive comments are not read
    if (mode != RAR_OM_LIST && mode != RAR_OM_EXTRACT && mode != RAR_OM_LIST_INCSPLIT) {
        result = ERAR_UNKNOWN;
        return nullptr;
    }
    try {
        // Until release(), the unique_ptr owns the archive, so a failed open or an exception
        // destroys it.
        auto archive = std::make_unique<RarArchive>(mode, callback, userData);
        result = static_cast<unsigned>(archive->open(name));
        if (result != 0)
            return nullptr;
        flags = archive->archiveFlags();
        // From here the caller owns the object, and only RARCloseArchive frees it.
        return archive.release();
    } catch (const std::bad_alloc&) {
        result = ERAR_NO_MEMORY;
    } catch (...) {
        result = ERAR_UNKNOWN;
    }
    return nullptr;
}

// A null `path` or `name` means that the caller gave none, which the archive can tell apart from
// an empty string.
int processFile(HANDLE handle, int operation, const std::string* path, const std::string* name) {
    if (!handle)
        return ERAR_UNKNOWN;
    try {
        return archiveOf(handle)->processFile(operation, path, name);
    } catch (const std::bad_alloc&) {
        return ERAR_NO_MEMORY;
    } catch (...) {
        return ERAR_UNKNOWN;
    }
}

}  // namespace

ORU_EXPORT HANDLE RAROpenArchive(struct RAROpenArchiveData* data) {
    if (!data)
        return nullptr;
    unsigned flags = 0;
    // A null name becomes an empty one, since a std::string may not be built from null. The older
    // structure has no place for a callback or flags, so none is passed and the flags are dropped.
    return openArchive(data->ArcName ? data->ArcName : "", data->OpenMode, nullptr, 0, data->OpenResult, flags,
                       data->CmtSize, data->CmtState);
}

ORU_EXPORT HANDLE RAROpenArchiveEx(struct RAROpenArchiveDataEx* data) {
    if (!data)
        return nullptr;
    // An empty wide name counts as missing: with ArcNameW L"" and ArcName "a.rar", "a.rar" is
    // opened.
    const std::string name = data->ArcNameW && data->ArcNameW[0] ? oru::unrar::wideToUtf8(data->ArcNameW)
                             : data->ArcName                     ? std::string(data->ArcName)
                                                                 : std::string();
    data->Flags = 0;
    return openArchive(name, data->OpenMode, data->Callback, data->UserData, data->OpenResult, data->Flags,
                       data->CmtSize, data->CmtState);
}

ORU_EXPORT int RARCloseArchive(HANDLE handle) {
    if (!handle)
        return ERAR_ECLOSE;
    // The result has to be fetched before the delete, as it comes from the object itself.
    const int rc = archiveOf(handle)->close();
    delete archiveOf(handle);
    return rc;
}

ORU_EXPORT int RARReadHeaderEx(HANDLE handle, struct RARHeaderDataEx* header) {
    if (!handle || !header)
        return ERAR_UNKNOWN;
    try {
        return archiveOf(handle)->readHeader(*header);
    } catch (const std::bad_alloc&) {
        return ERAR_NO_MEMORY;
    } catch (...) {
        return ERAR_UNKNOWN;
    }
}

ORU_EXPORT int RARReadHeader(HANDLE handle, struct RARHeaderData* header) {
    if (!header)
        return ERAR_UNKNOWN;
    // Reads through the extended call and copies down, so both versions share one path. The
    // structure exceeds 14,000 bytes, which the heap allocation keeps off the stack.
    auto ex = std::make_unique<RARHeaderDataEx>();
    // CmtBuf and RedirName are thereby null with zero sizes, so no buffer is offered for either
    // text.
    std::memset(ex.get(), 0, sizeof(RARHeaderDataEx));
    const int rc = RARReadHeaderEx(handle, ex.get());
    // A null handle also ends here, with the code from RARReadHeaderEx; the caller's header is
    // untouched on failure.
    if (rc != 0)
        return rc;
    // Names are cut to the older 260-byte fields: a 300-byte name keeps 259 bytes and a
    // terminating zero.
    oru::unrar::copyNarrow(ex->ArcName, header->ArcName, sizeof(header->ArcName));
    oru::unrar::copyNarrow(ex->FileName, header->FileName, sizeof(header->FileName));
    header->Flags = ex->Flags;
    header->PackSize = ex->PackSize;
    header->UnpSize = ex->UnpSize;
    header->HostOS = ex->HostOS;
    header->FileCRC = ex->FileCRC;
    header->FileTime = ex->FileTime;
    header->UnpVer = ex->UnpVer;
    header->Method = ex->Method;
    header->FileAttr = ex->FileAttr;
    header->CmtSize = 0;
    header->CmtState = 0;
    return 0;
}

ORU_EXPORT int RARProcessFile(HANDLE handle, int operation, char* destPath, char* destName) {
    const std::string path = destPath ? destPath : "";
    const std::string name = destName ? destName : "";
    // The two arguments differ when empty: an empty destPath is still passed on, while an empty
    // destName counts as not given.
    return processFile(handle, operation, destPath ? &path : nullptr, destName && *destName ? &name : nullptr);
}

ORU_EXPORT int RARProcessFileW(HANDLE handle, int operation, wchar_t* destPath, wchar_t* destName) {
    // Converting before the null tests is possible because wideToUtf8 returns an empty string for
    // null.
    const std::string path = oru::unrar::wideToUtf8(destPath);
    const std::string name = oru::unrar::wideToUtf8(destName);
    return processFile(handle, operation, destPath ? &path : nullptr, destName && *destName ? &name : nullptr);
}

ORU_EXPORT void RARSetCallback(HANDLE handle, UNRARCALLBACK callback, LPARAM userData) {
    if (handle)
        archiveOf(handle)->setCallback(callback, userData);
}

ORU_EXPORT void RARSetChangeVolProc(HANDLE handle, CHANGEVOLPROC proc) {
    if (handle)
        archiveOf(handle)->setChangeVolProc(proc);
}

ORU_EXPORT void RARSetProcessDataProc(HANDLE handle, PROCESSDATAPROC proc) {
    if (handle)
        archiveOf(handle)->setProcessDataProc(proc);
}

ORU_EXPORT void RARSetPassword(HANDLE handle, char* password) {
    if (handle)
        archiveOf(handle)->setPassword(password);
}

ORU_EXPORT int RARGetDllVersion() {
    return RAR_DLL_VERSION;
}

ORU_EXPORT void RARSetExtractLimits(unsigned long long maxRatio, unsigned long long maxTotalBytes) {
    // Takes no handle, so the bounds are not tied to one open archive.
    oru::unrar::setLimits(maxRatio, maxTotalBytes);
}
