// The RAR component over a library loaded with dlopen: opening, the shared processing loop, the library callback.
#include "update/t_rar.h"

#include <dlfcn.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <limits>

#include "common/file_mask.h"
#include "update/unpack_limits.h"

namespace oru::update {
namespace {

// Size of the buffer that openArchive allocates once, hands to the library for the archive comment
// and keeps for later openings.
constexpr int kCommentSize = 64 * 1024;
// Code reported with roLoadDLL both when dlopen fails and when the loaded library lacks one of the
// required functions.
constexpr int kLoadFailure = 99;

QString hostOsText(unsigned host) {
    switch (host) {
        case 0:
            return QStringLiteral("DOS");
        case 1:
            return QStringLiteral("IBM OS/2");
        case 2:
            return QStringLiteral("Windows");
        case 3:
            return QStringLiteral("Unix");
        default:
            return QStringLiteral("unknown");
    }
}

// Unpacks a DOS timestamp: the high 16 bits hold years since 1980, month and day, the low 16 bits
// hold hours, minutes and half seconds. 0x58A37B4F gives 2024-05-03 15:26:30. A zero value has
// month 0 and day 0, so the result is an invalid QDateTime.
QDateTime dosDateTime(unsigned dos) {
    const QDate date(static_cast<int>((dos >> 25) & 0x7F) + 1980, static_cast<int>((dos >> 21) & 0x0F),
                     static_cast<int>((dos >> 16) & 0x1F));
    const QTime time(static_cast<int>((dos >> 11) & 0x1F), static_cast<int>((dos >> 5) & 0x3F),
                     static_cast<int>((dos & 0x1F) * 2));
    return QDateTime(date, time);
}

// Each half is widened to 64 bits before use, because shifting a 32-bit value by 32 is undefined.
// Low 5 and high 1 give 4294967301.
qint64 combine(unsigned low, unsigned high) {
    return static_cast<qint64>(low) | static_cast<qint64>(high) << 32;
}

// Bits 5 to 7 of the flags are one three-bit field: all set marks a folder, any other value is the
// dictionary size that updateInformation decodes.
bool isDirectory(const RARHeaderDataEx& header) {
    return (header.Flags & 0xE0) == 0xE0;
}

}  // namespace

// One pointer per library function, resolved by name.
struct TRAR::Api {
    decltype(&RAROpenArchive) openArchive = nullptr;
    decltype(&RAROpenArchiveEx) openArchiveEx = nullptr;
    decltype(&RARCloseArchive) closeArchive = nullptr;
    decltype(&RARReadHeader) readHeader = nullptr;
    decltype(&RARReadHeaderEx) readHeaderEx = nullptr;
    decltype(&RARProcessFile) processFile = nullptr;
    decltype(&RARProcessFileW) processFileW = nullptr;
    decltype(&RARSetCallback) setCallback = nullptr;
    decltype(&RARSetChangeVolProc) setChangeVolProc = nullptr;
    decltype(&RARSetProcessDataProc) setProcessDataProc = nullptr;
    decltype(&RARSetPassword) setPassword = nullptr;
    decltype(&RARGetDllVersion) getDllVersion = nullptr;

    // Stops at the first missing name and leaves the later pointers null, so an Api whose resolve
    // failed must be thrown away, as loadLibrary does.
    bool resolve(void* module) {
        auto get = [module](auto& pointer, const char* name) {
            pointer = reinterpret_cast<std::remove_reference_t<decltype(pointer)>>(dlsym(module, name));
            return pointer != nullptr;
        };
        // Every one must be there, called or not: a library missing any counts as not loaded.
        return get(openArchive, "RAROpenArchive") && get(openArchiveEx, "RAROpenArchiveEx") &&
               get(closeArchive, "RARCloseArchive") && get(readHeader, "RARReadHeader") &&
               get(readHeaderEx, "RARReadHeaderEx") && get(processFile, "RARProcessFile") &&
               get(processFileW, "RARProcessFileW") && get(setCallback, "RARSetCallback") &&
               get(setChangeVolProc, "RARSetChangeVolProc") && get(setProcessDataProc, "RARSetProcessDataProc") &&
               get(setPassword, "RARSetPassword") && get(getDllVersion, "RARGetDllVersion");
    }
};

TRAR::TRAR(QObject* owner) : QObject(owner) {}

// The archive has to be closed first, since closing calls a function inside the library that is
// unloaded next.
TRAR::~TRAR() {
    closeArchive();
    unloadLibrary();
}

void TRAR::fireError(int code, TRAROperation operation) {
    if (OnError)
        OnError(code, operation);
}

// Loads at most once per object: a DllName changed after a successful load has no effect, while a
// failed load is tried again at the next call.
bool TRAR::loadLibrary() {
    if (m_module)
        return true;
    // RTLD_NOW makes a library with unresolved symbols fail here rather than at some later call,
    // and RTLD_LOCAL keeps its names from satisfying lookups of other libraries.
    void* module = dlopen(QFile::encodeName(DllName).constData(), RTLD_NOW | RTLD_LOCAL);
    auto api = std::make_unique<Api>();
    if (!module || !api->resolve(module)) {
        if (module)
            dlclose(module);
        fireError(kLoadFailure, roLoadDLL);
        return false;
    }
    // Both members are set only after everything resolved, so a non-null m_module means that m_api
    // is complete.
    m_module = module;
    m_api = std::move(api);
    // Our own library also takes the unpacking bounds; another unrar library simply lacks the call.
    using SetLimits = void (*)(unsigned long long, unsigned long long);
    if (auto setLimits = reinterpret_cast<SetLimits>(dlsym(module, "RARSetExtractLimits"))) {
        // The library reads 0 as "its own default", so a bound turned off is passed as the largest one.
        const auto bound = [](quint64 value) { return value ? value : std::numeric_limits<quint64>::max(); };
        const ZipLimits limits = ProcessUnpackLimits();
        setLimits(bound(limits.maxRatio), bound(limits.maxTotalBytes));
    }
    // An old interface only raises the warning; the library stays loaded and the call still
    // succeeds.
    if (m_api->getDllVersion() < 4 && OnLibraryWarning)
        OnLibraryWarning(QStringLiteral("error"),
                         QStringLiteral("The RAR library is too old. Please download the newest unrar.dll from "
                                        "https://www.rarlab.com"));
    return true;
}

void TRAR::unloadLibrary() {
    if (m_module)
        dlclose(m_module);
    m_module = nullptr;
    m_api.reset();
}

// May load the library as a side effect; 0 means that it could not be loaded, which OnError has
// then reported.
int TRAR::GetDllVersion() {
    return loadLibrary() ? m_api->getDllVersion() : 0;
}

// Needs the file on disk as well as a handle, so it turns false when the archive is deleted or
// renamed while open. closeArchive therefore tests the handle alone.
bool TRAR::isArchiveOpen() const {
    return m_handle && QFileInfo::exists(m_info.FileName);
}

// Opens the archive named in m_info.FileName, which OpenFile must have set. Any earlier handle is
// closed first, and a false result leaves none open.
bool TRAR::openArchive(unsigned mode) {
    closeArchive();
    m_progress = {};
    if (!m_comment)
        m_comment = std::make_unique<char[]>(kCommentSize);
    // Both spellings of the name are kept in local buffers because the library takes pointers to
    // them, which must stay valid until openArchiveEx returns.
    QByteArray ansi = QFile::encodeName(m_info.FileName);
    std::wstring wide = m_info.FileName.toStdWString();
    RAROpenArchiveDataEx data{};
    data.ArcName = ansi.data();
    data.ArcNameW = wide.data();
    data.OpenMode = mode;
    data.CmtBuf = m_comment.get();
    data.CmtBufSize = kCommentSize;
    // The library may ask for a password while still opening an archive with encrypted headers, so
    // the callback has to be known already. m_handle is still null then, which is how onCallback
    // recognises a header password.
    data.Callback = &TRAR::callback;
    data.UserData = reinterpret_cast<LPARAM>(this);
    m_handle = m_api->openArchiveEx(&data);
    if (data.OpenResult != 0)
        fireError(static_cast<int>(data.OpenResult), roOpenArchive);
    if (data.OpenResult != 0 || !isArchiveOpen()) {
        closeArchive();
        return false;
    }
    m_api->setCallback(m_handle, &TRAR::callback, reinterpret_cast<LPARAM>(this));
    // The password comes from SetPassword or from an earlier answer kept by onCallback, so an
    // answer given in one run is offered again at the next opening.
    if (!m_password.isEmpty())
        m_api->setPassword(m_handle, m_password.data());
    m_info.Locked = data.Flags & ROADF_LOCK;
    m_info.Signed = data.Flags & ROADF_SIGNED;
    m_info.Recovery = data.Flags & ROADF_RECOVERY;
    m_info.Solid = data.Flags & ROADF_SOLID;
    m_info.ArchiveComment = data.Flags & ROADF_COMMENT;
    m_info.HeaderEncrypted = data.Flags & ROADF_ENCHEADERS;
    // The comment state is 0 for no comment and 1 for one that was read; larger values are error
    // codes.
    m_commentState = data.CmtState;
    // CmtSize counts the terminating zero, so a size of 12 means 11 bytes of text.
    if (m_commentState == 1)
        m_info.Comment = QString::fromLocal8Bit(m_comment.get(), qMin<int>(data.CmtSize, kCommentSize) - 1);
    // A comment that cannot be read, for instance one too large for the buffer, fails the whole
    // opening even though the archive itself opened.
    if (m_commentState > 1) {
        fireError(static_cast<int>(m_commentState), roOpenArchive);
        closeArchive();
        return false;
    }
    return true;
}

// Having nothing open counts as success. The handle is cleared before the error is fired, so an
// OnError handler already sees the archive as closed and no handle is closed twice.
bool TRAR::closeArchive() {
    if (!m_handle)
        return true;
    const int rc = m_api->closeArchive(m_handle);
    m_handle = nullptr;
    if (rc != 0)
        fireError(rc, roCloseArchive);
    return rc == 0;
}

// Folds one header into m_info during a listing run: flags once set stay set, sizes add up, and
// the host system is that of the latest header.
void TRAR::updateInformation(const RARHeaderDataEx& header, bool continued) {
    m_info.HostOS = hostOsText(header.HostOS);
    m_info.Encryption = m_info.Encryption || (header.Flags & RHDF_ENCRYPTED);
    m_info.Solid = m_info.Solid || (header.Flags & RHDF_SOLID);
    m_info.MultiVolume = m_info.MultiVolume || (header.Flags & (RHDF_SPLITBEFORE | RHDF_SPLITAFTER));
    m_info.FileComment = m_info.FileComment || header.CmtState == 1;
    // The version is ten times the major number plus the minor one, so 29 becomes 2 and 9. The
    // highest version among the entries is kept.
    const int version = static_cast<int>(header.UnpVer);
    if (version > m_info.ArchiverMajorVersion * 10 + m_info.ArchiverMinorVersion) {
        m_info.ArchiverMajorVersion = version / 10;
        m_info.ArchiverMinorVersion = version % 10;
    }
    // Each part of a split file carries its own packed size, so every part is added. The unpacked
    // size and the file count are taken from the first part only, or a file spread over three
    // volumes would count three times.
    m_info.CompressedSize += combine(header.PackSize, header.PackSizeHigh);
    if (!continued) {
        m_info.UnCompressedSize += combine(header.UnpSize, header.UnpSizeHigh);
        if (!isDirectory(header))
            ++m_info.TotalFiles;
    }
    // The field is a power of two over 64 KiB: 0 is 64 KiB, 6 is 4 MiB. The value 7 marks a folder
    // and leaves the size of an earlier entry in place.
    const unsigned dictionary = (header.Flags >> 5) & 7;
    if (dictionary != 7)
        m_info.DictionarySize = qint64(64 * 1024) << dictionary;
}

// Decides whether processLoop extracts or skips an entry. The selection is tested first, so
// OnReplace is not asked about entries nobody chose.
bool TRAR::shouldExtract(const RARHeaderDataEx& header,
                         const QString& name,
                         const QString& target,
                         const QString& destination,
                         const QStringList* selection) {
    if (selection) {
        bool selected = selection->contains(name);
        for (qsizetype i = 0; i < selection->size() && !selected; ++i)
            selected = common::MatchesPathMask(selection->at(i), name);
        if (!selected)
            return false;
    }
    // Ask about existing files only inside the target; the library refuses names that leave it.
    const QString clean = QDir::cleanPath(destination);
    if (!clean.startsWith(QDir::cleanPath(target) + '/'))
        return true;
    const QFileInfo existing(clean);
    if (!existing.isFile())
        return true;
    // Without an OnReplace handler, or with one that leaves the action alone, the existing file is
    // kept.
    TRARReplaceAction action = rrSkip;
    if (OnReplace)
        OnReplace({clean, existing.size(), existing.lastModified()},
                  {name, combine(header.UnpSize, header.UnpSizeHigh), dosDateTime(header.FileTime)}, action);
    // Cancel does not break off at once: this entry is skipped like a refused one, and processLoop
    // stops before it reads the next header.
    if (action == rrCancel)
        m_abort = true;
    return action == rrOverwrite;
}

// Walks the open archive header by header for all three kinds of run. Every header read must be
// followed by one processFileW call, even if only to skip, because that call moves the library on
// to the next entry. The caller opens and closes the archive.
bool TRAR::processLoop(Run run, const QString& target, bool restoreFolders, const QStringList* selection) {
    m_listing = true;
    // The total comes from an earlier listing of the archive; while OpenFile does its own listing
    // it is still 0.
    m_progress.ArchiveSizeTotal = m_info.UnCompressedSize;
    bool ok = true;
    bool first = true;
    qint64 packedSoFar = 0;
    auto header = std::make_unique<RARHeaderDataEx>();
    std::wstring wideTarget = target.toStdWString();
    while (!m_abort) {
        *header = RARHeaderDataEx{};
        const int read = m_api->readHeaderEx(m_handle, header.get());
        if (read == ERAR_END_ARCHIVE)
            break;
        // Without a header there is no entry to step over, so a read error ends the run whatever
        // ForceTestToEnd says.
        if (read != 0) {
            ok = false;
            fireError(read, roListFiles);
            break;
        }
        const QString name = QString::fromWCharArray(header->FileNameW);
        if (first)
            m_firstName = name;
        first = false;
        const bool continued = header->Flags & RHDF_SPLITBEFORE;
        const qint64 packed = combine(header->PackSize, header->PackSizeHigh);
        packedSoFar = continued ? packedSoFar + packed : packed;
        if (run == Run::List) {
            updateInformation(*header, continued);
            // The continuation of a split file adds to the totals but is not announced, so each
            // file reaches OnListFile once.
            if (!continued && OnListFile)
                OnListFile({QByteArray(header->FileName), name, packedSoFar,
                            combine(header->UnpSize, header->UnpSizeHigh), hostOsText(header->HostOS),
                            QString::number(header->FileCRC, 16), header->FileAttr, QString(),
                            dosDateTime(header->FileTime), header->Method, header->UnpVer,
                            (header->Flags & RHDF_ENCRYPTED) != 0});
        }
        // The per-file figures restart here, while ArchiveSizeDone keeps growing in onCallback
        // over the whole run.
        m_progress.FileName = name;
        m_progress.FileBytesTotal = combine(header->UnpSize, header->UnpSizeHigh);
        m_progress.FileBytesDone = 0;
        // With target "/out/" the entry "docs/a.txt" goes to "/out/docs/a.txt", or to "/out/a.txt"
        // when folders are not restored.
        const QString destination = target + (restoreFolders ? name : QFileInfo(name).fileName());
        int result = 0;
        TRAROperation operation = roListFiles;
        if (run == Run::List) {
            result = m_api->processFileW(m_handle, RAR_SKIP, nullptr, nullptr);
        } else if (run == Run::Test) {
            operation = roTest;
            result = m_api->processFileW(m_handle, RAR_TEST, nullptr, nullptr);
        } else {
            operation = roExtract;
            // In a flat extraction folder entries are skipped before shouldExtract, so they raise
            // no replace question.
            const bool wanted = (restoreFolders || !isDirectory(*header)) &&
                                shouldExtract(*header, name, target, destination, selection);
            std::wstring wideDestination = destination.toStdWString();
            // With folders restored the library places the entry below the target itself, confined to it.
            result = !wanted          ? m_api->processFileW(m_handle, RAR_SKIP, nullptr, nullptr)
                     : restoreFolders ? m_api->processFileW(m_handle, RAR_EXTRACT, wideTarget.data(), nullptr)
                                      : m_api->processFileW(m_handle, RAR_EXTRACT, nullptr, wideDestination.data());
        }
        // Skipped entries are reported too: in an extract run they arrive as roExtract with the
        // result of the skip.
        if (OnFileProcessed)
            OnFileProcessed(name, operation, result);
        if (result != 0) {
            ok = false;
            fireError(result, roListFiles);
            // Despite its name the switch applies to listing and extracting as well. Going on does
            // not mend the result: the run still returns false.
            if (!ForceTestToEnd)
                break;
        }
    }
    m_listing = false;
    // A run stopped by Abort or a cancelled replace did not process every entry.
    return ok && !m_abort;
}

bool TRAR::OpenFile(const QString& fileName) {
    m_abort = false;
    if (!loadLibrary())
        return false;
    // Cleared only once the library is loaded, so a failed load keeps the information of the
    // previous archive.
    m_info = {};
    m_info.FileName = fileName;
    // The INCSPLIT mode also returns the headers of continued parts in later volumes, which the
    // plain list mode leaves out.
    if (!openArchive(ReadMultiVolumeToEnd ? RAR_OM_LIST_INCSPLIT : RAR_OM_LIST))
        return false;
    const bool listed = processLoop(Run::List, {}, false, nullptr);
    m_info.fOpened = true;
    // Closed in a statement of its own, because a short-circuited condition would leave the
    // archive open after a failed listing.
    const bool closed = closeArchive();
    return listed && closed;
}

bool TRAR::Extract(const QString& path, bool restoreFolders, const QStringList* selection) {
    m_abort = false;
    if (!loadLibrary() || path.isEmpty())
        return false;
    // processLoop joins target and entry name by plain concatenation and shouldExtract compares
    // prefixes, so both rely on this slash.
    const QString target = path.endsWith('/') ? path : path + '/';
    if (!openArchive(RAR_OM_EXTRACT))
        return false;
    const bool processed = processLoop(Run::Extract, target, restoreFolders, selection);
    // closeArchive stands first so that it runs even when processing failed.
    return closeArchive() && processed;
}

bool TRAR::List() {
    m_abort = false;
    if (!loadLibrary() || !openArchive(ReadMultiVolumeToEnd ? RAR_OM_LIST_INCSPLIT : RAR_OM_LIST))
        return false;
    const bool listed = processLoop(Run::List, {}, false, nullptr);
    return closeArchive() && listed;
}

// Testing needs the extract mode, since the library has to unpack the data to check it, though
// nothing is written.
bool TRAR::Test() {
    m_abort = false;
    if (!loadLibrary() || !openArchive(RAR_OM_EXTRACT))
        return false;
    const bool tested = processLoop(Run::Test, {}, false, nullptr);
    return closeArchive() && tested;
}

// Entry point for the library, with the object passed as user data. Exceptions from event handlers
// must not unwind through the library's frames, so they become -1, which cancels the operation.
int TRAR::callback(unsigned msg, LPARAM userData, LPARAM p1, LPARAM p2) {
    try {
        return reinterpret_cast<TRAR*>(userData)->onCallback(msg, p1, p2);
    } catch (...) {
        return -1;
    }
}

// Returning -1 makes the library stop and 0 lets it go on. Messages not handled here still reach
// the last line, so Abort takes effect at whichever callback comes next.
int TRAR::onCallback(unsigned msg, LPARAM p1, LPARAM p2) {
    bool cancel = false;
    if (msg == UCM_CHANGEVOLUME) {
        char* name = reinterpret_cast<char*>(p1);
        // A notification only reports a volume already found. Otherwise the volume is missing and
        // p1 is a buffer for another name; with no handler to supply one, the run is cancelled.
        if (p2 == RAR_VOL_NOTIFY) {
            if (OnVolumeChanged)
                OnVolumeChanged(QFile::decodeName(name));
        } else if (!OnNextVolumeRequired) {
            cancel = true;
        } else {
            QByteArray newName;
            OnNextVolumeRequired(QByteArray(name), newName, cancel);
            // A handler that does not cancel must set the name, because an empty one overwrites
            // the buffer as well. Longer names are cut to the buffer size.
            if (!cancel)
                qstrncpy(name, newName.constData(), ORU_RAR_VOLUME_NAME_SIZE);
        }
    } else if (msg == UCM_PROCESSDATA) {
        // For this message p2 is the size of the block just unpacked, not a running total.
        m_progress.ArchiveSizeDone += p2;
        m_progress.FileBytesDone += p2;
        if (OnProgress)
            OnProgress(m_progress.FileName, m_progress.ArchiveSizeTotal, m_progress.ArchiveSizeDone,
                       m_progress.FileBytesTotal, m_progress.FileBytesDone);
    } else if (msg == UCM_NEEDPASSWORD && p2 > 0) {
        QByteArray password;
        if (OnPasswordRequired)
            OnPasswordRequired(!isArchiveOpen(), m_progress.FileName, password, cancel);
        // p2 is the size of the library's buffer including the terminating zero, so 128 leaves
        // room for 127 bytes.
        qstrncpy(reinterpret_cast<char*>(p1), password.left(static_cast<int>(p2) - 1).constData(),
                 static_cast<size_t>(p2));
        m_password = password;
    }
    return m_abort || cancel ? -1 : 0;
}

}  // namespace oru::update
