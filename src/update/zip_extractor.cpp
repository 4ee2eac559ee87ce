// Zip unpacking: our central directory index decides names, kinds and bounds; libarchive inflates the data, which
// goes through a confined temporary file and is checked against the directory's size and CRC32 before it is renamed.
#include "update/zip_extractor.h"

#include <archive.h>
#include <archive_entry.h>
#include <zlib.h>

#include <QDateTime>
#include <QFile>
#include <algorithm>
#include <limits>
#include <memory>
#include <string>

#include "unrar/confined_output.h"

namespace oru::update {
namespace {

struct ReaderDeleter {
    void operator()(struct archive* reader) const { archive_read_free(reader); }
};
using Reader = std::unique_ptr<struct archive, ReaderDeleter>;

QString libarchiveError(struct archive* reader) {
    const char* text = archive_error_string(reader);
    return text ? QString::fromUtf8(text) : QStringLiteral("read error");
}

quint64 ratioBound(quint64 compressed, quint64 ratio) {
    return ratio != 0 && compressed > std::numeric_limits<quint64>::max() / ratio ? std::numeric_limits<quint64>::max()
                                                                                  : compressed * ratio;
}

}  // namespace

QByteArray confinedEntryPath(const ZipEntry& entry) {
    if (!entry.validName || entry.name.contains(QChar(u'\0')))
        return {};
    QString name = entry.name;
    name.replace(u'\\', u'/');
    while (name.endsWith(u'/'))
        name.chop(1);
    const QByteArray path = name.toUtf8();
    return unrar::isSafeEntryName(path.toStdString()) ? path : QByteArray();
}

bool ZipExtractor::fail(const QString& text) {
    m_error = text;
    return false;
}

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

bool ZipExtractor::checkChosen(const QList<const ZipEntry*>& chosen) {
    quint64 total = 0;
    for (const ZipEntry* entry : chosen) {
        const QString& name = entry->name;
        if (confinedEntryPath(*entry).isEmpty())
            return fail(QStringLiteral("entry %1 would leave the destination folder").arg(name));
        if (entry->symlink)
            return fail(QStringLiteral("entry %1 is a symbolic link").arg(name));
        if (entry->directory)
            continue;
        if (entry->encrypted)
            return fail(QStringLiteral("entry %1 is encrypted").arg(name));
        if (entry->size > ratioBound(entry->compressedSize, m_limits.maxRatio))
            return fail(QStringLiteral("entry %1 would expand more than %2 times").arg(name).arg(m_limits.maxRatio));
        total += entry->size;
        if (total > m_limits.maxTotalBytes)
            return fail(QStringLiteral("the entries would expand beyond %1 bytes").arg(m_limits.maxTotalBytes));
    }
    return true;
}

bool ZipExtractor::extract(const QString& archivePath, const QString& destination) {
    if (!list(archivePath))
        return false;
    QList<const ZipEntry*> chosen;
    for (const ZipEntry& entry : m_directory.entries)
        if (!m_selector || m_selector(entry))
            chosen.append(&entry);
    if (!checkChosen(chosen))
        return false;
    // libarchive's seekable zip reader walks the entries by local header position; ours are matched in that order.
    QList<const ZipEntry*> byOffset;
    for (const ZipEntry& entry : m_directory.entries)
        byOffset.append(&entry);
    std::stable_sort(byOffset.begin(), byOffset.end(),
                     [](const ZipEntry* a, const ZipEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    QList<bool> wanted;
    for (const ZipEntry* entry : byOffset)
        wanted.append(chosen.contains(entry));
    return unpack(archivePath, destination, byOffset, wanted, chosen.size());
}

bool ZipExtractor::unpack(const QString& archivePath,
                          const QString& destination,
                          const QList<const ZipEntry*>& byOffset,
                          const QList<bool>& wanted,
                          int chosenCount) {
    Reader reader(archive_read_new());
    archive_read_support_format_zip_seekable(reader.get());
    if (archive_read_open_filename(reader.get(), QFile::encodeName(archivePath).constData(), 1 << 20) != ARCHIVE_OK)
        return fail(QStringLiteral("cannot open %1: %2").arg(archivePath, libarchiveError(reader.get())));
    const std::string folder = QFile::encodeName(destination).toStdString();
    const qsizetype last = wanted.lastIndexOf(true);
    int index = 0;
    for (qsizetype i = 0; i <= last; ++i) {
        if (cancelled())
            return fail(QStringLiteral("cancelled"));
        struct archive_entry* header = nullptr;
        const int rc = archive_read_next_header(reader.get(), &header);
        if (rc == ARCHIVE_EOF)
            return fail(QStringLiteral("the archive ends before entry %1").arg(byOffset[i]->name));
        if (rc < ARCHIVE_WARN)
            return fail(QStringLiteral("entry %1: %2").arg(byOffset[i]->name, libarchiveError(reader.get())));
        if (!wanted[i])
            continue;
        const ZipEntry& entry = *byOffset[i];
        if (archive_entry_size_is_set(header) && static_cast<quint64>(archive_entry_size(header)) != entry.size)
            return fail(QStringLiteral("entry %1: local and central headers disagree").arg(entry.name));
        if (m_onFileBegin)
            m_onFileBegin(entry, index, chosenCount);
        const bool ok = entry.directory ? makeFolder(folder, entry) : writeFile(reader.get(), folder, entry);
        if (m_onFileEnd)
            m_onFileEnd(entry, ok);
        if (!ok)
            return false;
        ++index;
    }
    return true;
}

bool ZipExtractor::makeFolder(const std::string& folder, const ZipEntry& entry) {
    unrar::ConfinedOutput output;
    if (output.makeDirectory(&folder, nullptr, confinedEntryPath(entry).toStdString()) != 0)
        return fail(QStringLiteral("cannot create folder %1").arg(entry.name));
    return true;
}

bool ZipExtractor::writeFile(struct archive* reader, const std::string& folder, const ZipEntry& entry) {
    unrar::ConfinedOutput output;  // removes its temporary file unless committed
    if (output.begin(&folder, nullptr, confinedEntryPath(entry).toStdString()) != 0)
        return fail(QStringLiteral("cannot create %1").arg(entry.name));
    quint64 done = 0;
    uLong crc = ::crc32(0, nullptr, 0);
    if (m_onFileProgress)
        m_onFileProgress(entry, 0, entry.size);
    for (;;) {
        const void* block = nullptr;
        size_t length = 0;
        la_int64_t offset = 0;
        const int rc = archive_read_data_block(reader, &block, &length, &offset);
        if (rc == ARCHIVE_EOF)
            break;
        if (rc != ARCHIVE_OK)
            return fail(QStringLiteral("entry %1: %2").arg(entry.name, libarchiveError(reader)));
        if (offset < 0 || static_cast<quint64>(offset) != done)
            return fail(QStringLiteral("entry %1: data out of order").arg(entry.name));
        if (length > entry.size - done)
            return fail(QStringLiteral("entry %1 holds more data than its stated size").arg(entry.name));
        if (length == 0)
            continue;  // zlib's crc32 restarts on a null block
        crc = ::crc32_z(crc, static_cast<const Bytef*>(block), length);
        if (!output.write(block, length))
            return fail(QStringLiteral("cannot write %1").arg(entry.name));
        done += length;
        if (m_onFileProgress)
            m_onFileProgress(entry, done, entry.size);
        if (cancelled())
            return fail(QStringLiteral("cancelled"));
    }
    if (done != entry.size)
        return fail(QStringLiteral("entry %1 is shorter than its stated size").arg(entry.name));
    if (crc != entry.crc32)
        return fail(QStringLiteral("entry %1 fails its CRC check").arg(entry.name));
    const qint64 mtime = entry.mtime ? entry.mtime : QDateTime::currentSecsSinceEpoch();
    if (output.commit(mtime, entry.permissions()) != 0)
        return fail(QStringLiteral("cannot put %1 in place").arg(entry.name));
    return true;
}

}  // namespace oru::update
