// Unpacks a zip file into a folder: chosen entries, folders and attributes, with every entry confined to the folder
// and each file committed only after its size and CRC32 checked.
#pragma once

#include <QString>
#include <atomic>
#include <functional>
#include <string>

#include "update/entry_writer.h"
#include "update/unpack_limits.h"
#include "update/zip_directory.h"

struct archive;

namespace oru::update {

// Synchronous; run it on a worker thread. One instance per archive run; not shared between threads, except the
// cancel flag, which any thread may set.
class ZipExtractor {
public:
    using Selector = std::function<bool(const ZipEntry& entry)>;
    // index counts the chosen entries from 0; count is how many there are.
    using FileBegin = std::function<void(const ZipEntry& entry, int index, int count)>;
    using FileProgress = std::function<void(const ZipEntry& entry, quint64 bytesDone, quint64 bytesTotal)>;
    // Files are written on a second thread, so a file's end can be reported after the next one began; ends come in
    // order, and every begun entry ends. All callbacks run on the calling thread.
    using FileEnd = std::function<void(const ZipEntry& entry, bool ok)>;

    // Which entries to unpack; without one, all.
    void setSelector(Selector selector) { m_selector = std::move(selector); }
    // The process's bounds unless set here.
    void setLimits(const ZipLimits& limits) { m_limits = limits; }
    void setCancelFlag(const std::atomic_bool* cancel) { m_cancel = cancel; }
    void setOnFileBegin(FileBegin callback) { m_onFileBegin = std::move(callback); }
    void setOnFileProgress(FileProgress callback) { m_onFileProgress = std::move(callback); }
    void setOnFileEnd(FileEnd callback) { m_onFileEnd = std::move(callback); }

    // Reads the central directory only.
    bool list(const QString& archivePath);
    // Unpacks the chosen entries into destination (created when missing), replacing files that are there.
    // Every chosen entry is checked (name, kind, bounds) before anything is written; the first failing entry stops
    // the run and leaves nothing of itself behind, while the entries before it stay unpacked. After a whole run, the
    // temporary files a killed earlier run left in the folders written to are removed.
    bool extract(const QString& archivePath, const QString& destination);

    // After list or extract: the archive's entries in central directory order.
    const ZipDirectory& directory() const { return m_directory; }
    // Why the last list or extract failed.
    const QString& errorText() const { return m_error; }

private:
    bool fail(const QString& text);
    bool cancelled() const { return m_cancel && m_cancel->load(); }
    // totalBytes: what the chosen entries hold by the directory's word, once they passed.
    bool checkChosen(const QList<const ZipEntry*>& chosen, quint64* totalBytes);
    bool unpack(const QString& archivePath,
                const QString& destination,
                const QList<const ZipEntry*>& byOffset,
                const QList<bool>& wanted,
                int chosenCount,
                quint64 chosenBytes);
    // Calls the end callbacks of written entries; false (and the error) once one failed.
    bool deliver(const std::vector<EntryWriter::Result>& results, QString* error);
    // Removes what a killed earlier unpack left in the folders this one wrote to.
    void removeStaleTemporaries(const QString& destination, const QList<const ZipEntry*>& chosen);
    // Hands one entry's data to the writer, checking its order and size against the directory.
    bool readFile(struct archive* reader, EntryWriter& writer, const ZipEntry& entry, QString* error);

    Selector m_selector;
    ZipLimits m_limits = ProcessUnpackLimits();
    const std::atomic_bool* m_cancel = nullptr;
    FileBegin m_onFileBegin;
    FileProgress m_onFileProgress;
    FileEnd m_onFileEnd;
    ZipDirectory m_directory;
    QString m_error;
    QList<const ZipEntry*> m_writing;  // begun on the writer, waiting for their results
    bool m_writerFailed = false;
};

// The entry's place below the destination as '/'-separated UTF-8, with '\' read as a separator; empty when the
// name is not valid or would leave the folder (absolute, drive letter, "..", NUL).
QByteArray confinedEntryPath(const ZipEntry& entry);

}  // namespace oru::update
