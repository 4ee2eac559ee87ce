// Zip unpacking: our central directory index decides names, kinds and bounds; libarchive inflates the data, which
// goes through a confined temporary file and is checked against the directory's size and CRC32 before it is renamed.
#include "update/zip_extractor.h"

#include <signal.h>
#include <unistd.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <limits>
#include <memory>
#include <string>

#include "unrar/confined_output.h"
#include "update/libarchive_api.h"

namespace oru::update {
namespace {

// Only called once unpack() has loaded the library.
const Libarchive& api() {
    return *LoadLibarchive();
}

// Frees the reader through the loaded library on each way out of unpack, including the early
// returns.
struct ReaderDeleter {
    void operator()(struct archive* reader) const { api().archive_read_free(reader); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

// libarchive returns null when it has recorded no message, hence the fallback text.
QString libarchiveError(struct archive* reader) {
    const char* text = api().archive_error_string(reader);
    return text ? QString::fromUtf8(text) : QStringLiteral("read error");
}

// Temporary files of an unpack that was killed: named by the confined output after its process, which is gone.
bool isStaleTemporary(const QString& name) {
    static const QRegularExpression pattern(QStringLiteral(R"(^\.oru-unrar-(\d+)-\d+-\d+\.tmp$)"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return false;
    // The range check comes before the cast, as kill treats zero and negative numbers as process
    // groups. Signal 0 merely probes: ESRCH means the process is gone, while a lack of permission
    // means it exists and its file is kept. Files with our own process number count as stale as
    // well, so this may be asked only after the writer has finished.
    bool ok = false;
    const qint64 pid = match.captured(1).toLongLong(&ok);
    return ok && pid > 0 && pid <= std::numeric_limits<pid_t>::max() &&
           (pid == ::getpid() || (::kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH));
}

// A ratio of 0 means no limit, and a product that would overflow becomes the largest value. With
// ratio 100, 1000 compressed bytes allow 100000; 0 compressed bytes allow 0, so an entry that
// claims content without any data is refused.
quint64 ratioBound(quint64 compressed, quint64 ratio) {
    constexpr quint64 kNone = std::numeric_limits<quint64>::max();
    return ratio == 0 || compressed > kNone / ratio ? kNone : compressed * ratio;
}

}  // namespace

// An empty result means the entry is refused; checkChosen relies on that before anything is
// written.
QByteArray confinedEntryPath(const ZipEntry& entry) {
    if (!entry.validName || entry.name.contains(QChar(u'\0')))
        return {};
    QString name = entry.name;
    // Backslashes are converted before the check, so that "..\x" is judged as "../x". With the
    // trailing separators removed, "data\maps\" becomes "data/maps".
    name.replace(u'\\', u'/');
    while (name.endsWith(u'/'))
        name.chop(1);
    const QByteArray path = name.toUtf8();
    return unrar::isSafeEntryName(path.toStdString()) ? path : QByteArray();
}

// Looks just into the folders the chosen entries belong to, each one once, and not through the
// whole destination tree.
void ZipExtractor::removeStaleTemporaries(const QString& destination, const QList<const ZipEntry*>& chosen) {
    QSet<QString> folders;
    for (const ZipEntry* entry : chosen) {
        const QString path = QString::fromUtf8(confinedEntryPath(*entry));
        // A file "data/a.bin" gives "data", and a file at the top level gives an empty string,
        // which stands for the destination itself.
        folders.insert(entry->directory ? path : path.section(u'/', 0, -2));
    }
    for (const QString& folder : folders) {
        QDir dir(folder.isEmpty() ? destination : destination + u'/' + folder);
        // The names begin with a dot, so they are listed only with the Hidden filter. The wildcard
        // merely narrows the list; isStaleTemporary decides.
        for (const QString& name : dir.entryList({QStringLiteral(".oru-unrar-*.tmp")}, QDir::Files | QDir::Hidden))
            if (isStaleTemporary(name))
                dir.remove(name);
    }
}

bool ZipExtractor::fail(const QString& text) {
    m_error = text;
    return false;
}

// Refills m_directory. The extraction keeps pointers to its entries, so a callback must not call
// this while extract is running.
bool ZipExtractor::list(const QString& archivePath) {
    m_error.clear();
    QFile file(archivePath);
    if (!file.open(QIODevice::ReadOnly))
        return fail(QStringLiteral("cannot open %1: %2").arg(archivePath, file.errorString()));
    QString error;
    if (!readZipDirectory(file, m_directory, &error))
        return fail(QStringLiteral("%1: %2").arg(archivePath, error));
    return true;
}

// Runs over the whole choice before unpacking starts, so one refused entry stops the archive
// before any file is written.
bool ZipExtractor::checkChosen(const QList<const ZipEntry*>& chosen, quint64* totalBytes) {
    quint64 total = 0;
    for (const ZipEntry* entry : chosen) {
        const QString& name = entry->name;
        if (confinedEntryPath(*entry).isEmpty())
            return fail(QStringLiteral("entry %1 would leave the destination folder").arg(name));
        if (entry->symlink)
            return fail(QStringLiteral("entry %1 is a symbolic link").arg(name));
        // Folders carry no data to unpack and skip the remaining tests, but they have passed the
        // path and link tests above.
        if (entry->directory)
            continue;
        if (entry->encrypted)
            return fail(QStringLiteral("entry %1 is encrypted").arg(name));
        if (entry->size > ratioBound(entry->compressedSize, m_limits.maxRatio))
            return fail(QStringLiteral("entry %1 would expand more than %2 times").arg(name).arg(m_limits.maxRatio));
        const quint64 bound = m_limits.maxTotalBytes ? m_limits.maxTotalBytes : std::numeric_limits<quint64>::max();
        // The total never exceeds the bound, so the subtraction cannot wrap. With a limit of 1000
        // and 700 already counted, an entry of 400 is refused because 400 > 300.
        if (entry->size > bound - total)
            return fail(QStringLiteral("the entries would expand beyond %1 bytes").arg(m_limits.maxTotalBytes));
        total += entry->size;
    }
    *totalBytes = total;
    return true;
}

bool ZipExtractor::extract(const QString& archivePath, const QString& destination) {
    if (!list(archivePath))
        return false;
    // Pointers into m_directory.entries, which must stay unchanged until extract returns. Without
    // a selector the whole archive is chosen.
    QList<const ZipEntry*> chosen;
    for (const ZipEntry& entry : m_directory.entries)
        if (!m_selector || m_selector(entry))
            chosen.append(&entry);
    quint64 chosenBytes = 0;
    if (!checkChosen(chosen, &chosenBytes))
        return false;
    // libarchive's seekable zip reader walks the entries by local header position; ours are matched in that order.
    QList<const ZipEntry*> byOffset;
    for (const ZipEntry& entry : m_directory.entries)
        byOffset.append(&entry);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const ZipEntry* a, const ZipEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    const QSet<const ZipEntry*> chosenSet(chosen.cbegin(), chosen.cend());
    // Runs parallel to byOffset: wanted[i] tells whether the entry at byOffset[i] is to be
    // unpacked.
    QList<bool> wanted;
    for (const ZipEntry* entry : byOffset)
        wanted.append(chosenSet.contains(entry));
    if (!unpack(archivePath, destination, byOffset, wanted, chosen.size(), chosenBytes))
        return false;
    // Comes after unpack, whose writer is gone by then; earlier it could remove temporary files of
    // this very run, since they carry our own process number.
    removeStaleTemporaries(destination, chosen);
    return true;
}

bool ZipExtractor::unpack(const QString& archivePath,
                          const QString& destination,
                          const QList<const ZipEntry*>& byOffset,
                          const QList<bool>& wanted,
                          int chosenCount,
                          quint64 chosenBytes) {
    const Libarchive* libarchive = LoadLibarchive();
    if (!libarchive)
        return fail(QStringLiteral("cannot unpack %1: libarchive cannot be loaded").arg(archivePath));
    Reader reader(libarchive->archive_read_new());
    libarchive->archive_read_support_format_zip_seekable(reader.get());
    // We check every entry's CRC32 against the central directory ourselves; a second sum in libarchive would only
    // cost time.
    libarchive->archive_read_set_format_option(reader.get(), "zip", "ignorecrc32", "1");
    if (libarchive->archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 1 << 20) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot open %1: %2").arg(archivePath, libarchiveError(reader.get())));
    const std::string folder = QFile::encodeName(destination).toStdString();
    EntryWriter writer(folder, chosenBytes);
    // Clears what an earlier, failed run may have left; deliver would otherwise pair old entries
    // with new results.
    m_writing.clear();
    m_writerFailed = false;
    QString error;
    // Reading stops after the last wanted entry: for true, false, true, false three headers are
    // read. With nothing wanted this is -1 and the loop does not run.
    const qsizetype last = wanted.lastIndexOf(true);
    int index = 0;
    for (qsizetype i = 0; i <= last && error.isEmpty() && !writer.failed(); ++i) {
        if (cancelled()) {
            error = QStringLiteral("cancelled");
            break;
        }
        struct archive_entry* header = nullptr;
        // Headers are read for unwanted entries too, because the match with byOffset is by
        // position alone. A mere warning is accepted here; failed and fatal results end the run.
        const int rc = libarchive->archive_read_next_header(reader.get(), &header);
        if (rc == ARCHIVE_EOF)
            error = QStringLiteral("the archive ends before entry %1").arg(byOffset[i]->name);
        else if (rc < ARCHIVE_WARN)
            error = QStringLiteral("entry %1: %2").arg(byOffset[i]->name, libarchiveError(reader.get()));
        if (!error.isEmpty() || !wanted[i])
            continue;
        const ZipEntry& entry = *byOffset[i];
        // Guards the match by position: if the two sequences got out of step, a differing size
        // shows it before data is written under the wrong name. A size that libarchive does not
        // know is not compared.
        if (libarchive->archive_entry_size_is_set(header) &&
            static_cast<quint64>(libarchive->archive_entry_size(header)) != entry.size) {
            error = QStringLiteral("entry %1: local and central headers disagree").arg(entry.name);
            continue;
        }
        if (m_onFileBegin)
            m_onFileBegin(entry, index, chosenCount);
        ++index;
        // Queued before the writer sees the entry, so that deliver finds it at the front when its
        // result arrives.
        m_writing.push_back(&entry);
        if (entry.directory) {
            writer.makeFolder(confinedEntryPath(entry).toStdString(), entry.name);
            deliver(writer.takeResults(), &error);
            continue;
        }
        writer.begin(confinedEntryPath(entry).toStdString(), entry.name);
        // The expected CRC32 is handed over only after the full size has been read; a failed or
        // cancelled read discards the entry instead.
        if (readFile(reader.get(), writer, entry, &error))
            writer.end(entry.crc32, entry.mtime ? entry.mtime : QDateTime::currentSecsSinceEpoch(),
                       entry.permissions());
        else
            writer.discard();
        deliver(writer.takeResults(), &error);
    }
    if (!error.isEmpty())
        writer.discard();
    // Results still outstanding are delivered even after an error, so their entries get their end
    // event too, and a write failure that surfaces here still makes the run fail.
    deliver(writer.drain(), &error);
    return error.isEmpty() || fail(error);
}

// Relies on one result for each queued entry, in the order they were queued. A failed result
// without a text leaves the error from the reading side in place.
bool ZipExtractor::deliver(const std::vector<EntryWriter::Result>& results, QString* error) {
    for (const EntryWriter::Result& result : results) {
        const ZipEntry* entry = m_writing.takeFirst();
        if (m_onFileEnd)
            m_onFileEnd(*entry, result.ok);
        // A failed write is the first thing that went wrong: the reading side had gone on no further than this entry.
        if (!result.ok && !result.error.isEmpty() && !m_writerFailed) {
            // From now on later write failures no longer replace the first one.
            m_writerFailed = true;
            *error = result.error;
        }
    }
    return error->isEmpty();
}

// Returns false with an empty error when the writer has failed; unpack then gets the text from the
// writer's results.
bool ZipExtractor::readFile(struct archive* reader, EntryWriter& writer, const ZipEntry& entry, QString* error) {
    quint64 done = 0;
    // Reported before the first block, so an empty file gets a progress event as well.
    if (m_onFileProgress)
        m_onFileProgress(entry, 0, entry.size);
    for (;;) {
        const void* block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        const int rc = api().archive_read_data_block(reader, &block, &length, &offset);
        if (rc == ARCHIVE_EOF)
            break;
        // Blocks must follow each other without gaps, and done never passes entry.size, which
        // keeps the subtraction from wrapping. With a size of 100 and 80 done, a block of 30 is
        // refused because 30 > 20. Unlike for headers, a warning counts as a failure here.
        if (rc != ARCHIVE_OK)
            *error = QStringLiteral("entry %1: %2").arg(entry.name, libarchiveError(reader));
        else if (offset < 0 || static_cast<quint64>(offset) != done)
            *error = QStringLiteral("entry %1: data out of order").arg(entry.name);
        else if (length > entry.size - done)
            *error = QStringLiteral("entry %1 holds more data than its stated size").arg(entry.name);
        else if (cancelled())
            *error = QStringLiteral("cancelled");
        else if (writer.failed())
            return false;  // the writer's own error is reported
        if (!error->isEmpty())
            return false;
        writer.append(block, length);
        done += length;
        if (m_onFileProgress && length > 0)
            m_onFileProgress(entry, done, entry.size);
    }
    // Too much data was caught inside the loop, so a difference at this point means that bytes are
    // missing.
    if (done != entry.size) {
        *error = QStringLiteral("entry %1 is shorter than its stated size").arg(entry.name);
        return false;
    }
    return true;
}

}  // namespace oru::update
