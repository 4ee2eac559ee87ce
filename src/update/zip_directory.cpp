// Zip central directory reader (PKWARE APPNOTE 6.3: end record, Zip64 records, central and local headers).
#include "update/zip_directory.h"

#include <zlib.h>
#include <QDate>
#include <QDateTime>
#include <QIODevice>
#include <QStringDecoder>
#include <QTime>
#include <algorithm>

#include "common/ansi.h"
#include "platform/byte_reader.h"

namespace oru::update {
namespace {

using platform::ByteReader;

// The signatures are little-endian numbers: 0x06054b50 is stored as the bytes 50 4B 05 06, "PK"
// and then 5 and 6. None of them is 0, so a field that could not be read, which value_or(0) turns
// into 0, cannot pass for a signature.
constexpr quint32 kEndSignature = 0x06054b50;
constexpr quint32 kZip64EndSignature = 0x06064b50;
constexpr quint32 kZip64LocatorSignature = 0x07064b50;
constexpr quint32 kCentralSignature = 0x02014b50;
constexpr quint32 kLocalSignature = 0x04034b50;
// Sizes of the fixed parts alone. Names, extra fields and comments follow them, with lengths given
// inside the record.
constexpr qint64 kEndSize = 22;
constexpr qint64 kCentralSize = 46;
constexpr qint64 kLocalSize = 30;
// A directory larger than this is not a client package; it bounds what we hold in memory.
constexpr quint64 kMaxDirectoryBytes = 64ull << 20;

constexpr quint16 kFlagEncrypted = 0x0001;
constexpr quint16 kFlagUtf8 = 0x0800;
constexpr quint32 kDosDirectory = 0x10;
constexpr quint32 kDosReadOnly = 0x01;
// The file type occupies the top four bits of a Unix mode and must be compared under the whole
// mask, because the types share bits: 0100755 masked gives 0100000, a regular file, which has one
// bit in common with a link's 0120000.
constexpr quint32 kTypeMask = 0170000;
constexpr quint32 kTypeDirectory = 0040000;
constexpr quint32 kTypeLink = 0120000;

// Gives back false so that a check can report and leave in one statement; the caller may pass no
// error string.
bool fail(QString* error, const QString& text) {
    if (error)
        *error = text;
    return false;
}

// A failed seek or an early end of file shows only as fewer bytes than asked for. Callers must
// compare the size, or check a signature through ByteReader, before they rely on the content.
QByteArray readAt(QIODevice& file, quint64 offset, qint64 length) {
    if (!file.seek(static_cast<qint64>(offset)))
        return {};
    return file.read(length);
}

// For these hosts the upper 16 bits of the external attributes are taken as a Unix mode, for
// directories and for permissions.
bool isUnixHost(quint8 host) {
    return host == 3 || host == 19;
}

// The date packs years since 1980, month and day into 7, 4 and 5 bits; the time packs hours,
// minutes and two-second steps into 5, 6 and 5. Date 0x5A21 with time 0x6C20 gives 2025-01-01
// 13:33:00. An unset date of 0 has month 0, is invalid and yields 0, for which the extractor puts
// in the current time.
qint64 dosTime(quint16 time, quint16 date) {
    const QDate day(1980 + (date >> 9), (date >> 5) & 0x0F, date & 0x1F);
    const QTime clock(time >> 11, (time >> 5) & 0x3F, (time & 0x1F) * 2);
    if (!day.isValid() || !clock.isValid())
        return 0;
    // DOS times carry no zone: they are the packer's local time, read as ours.
    return QDateTime(day, clock).toSecsSinceEpoch();
}

// The values as the archive states them, still unchecked; readZipDirectory compares them with
// endOffset before it reads the directory.
struct EndRecord {
    quint64 entries = 0;
    quint64 directorySize = 0;
    quint64 directoryOffset = 0;
    quint64 endOffset = 0;  // where the directory must end: the Zip64 record or the end record
};

// Follows the 20-byte locator, which sits directly before the end record, to the Zip64 record. All
// three values are then taken from that record, including those that were not saturated in the end
// record.
bool readZip64End(QIODevice& file, quint64 endPos, EndRecord& end, QString* error) {
    if (endPos < 20)
        return fail(error, QStringLiteral("zip64 locator missing"));
    const QByteArray locator = readAt(file, endPos - 20, 20);
    const ByteReader loc(locator);
    if (loc.u32(0).value_or(0) != kZip64LocatorSignature)
        return fail(error, QStringLiteral("zip64 locator missing"));
    const quint64 recordPos = loc.u64(8).value_or(~0ull);
    // The first test keeps the unsigned subtraction in the second from wrapping. The 56 bytes are
    // the fixed part of the record, which must fit in front of the locator.
    if (recordPos > endPos - 20 || endPos - 20 - recordPos < 56)
        return fail(error, QStringLiteral("zip64 end record out of place"));
    const QByteArray record = readAt(file, recordPos, 56);
    const ByteReader rec(record);
    if (rec.u32(0).value_or(0) != kZip64EndSignature)
        return fail(error, QStringLiteral("zip64 end record missing"));
    end.entries = rec.u64(32).value_or(0);
    end.directorySize = rec.u64(40).value_or(0);
    end.directoryOffset = rec.u64(48).value_or(0);
    // In a Zip64 archive this record stands between the directory and the end record, so the
    // directory has to end here and not at endPos.
    end.endOffset = recordPos;
    return true;
}

bool readEndRecord(QIODevice& file, EndRecord& end, QString* error) {
    const quint64 fileSize = static_cast<quint64>(file.size());
    if (fileSize < kEndSize)
        return fail(error, QStringLiteral("not a zip archive (too short)"));
    // The end record may be followed by a comment of up to 0xFFFF bytes, so its start lies within
    // the last 22 + 65535 = 65557 bytes of the file.
    const quint64 tailSize = std::min<quint64>(fileSize, kEndSize + 0xFFFF);
    const QByteArray tail = readAt(file, fileSize - tailSize, static_cast<qint64>(tailSize));
    if (static_cast<quint64>(tail.size()) != tailSize)
        return fail(error, QStringLiteral("cannot read the archive"));
    const ByteReader reader(tail);
    // Searches backwards from the last position where the record fits; an archive without a
    // comment matches at the first step.
    for (qint64 at = tail.size() - kEndSize; at >= 0; --at) {
        if (reader.u32(at).value_or(0) != kEndSignature)
            continue;
        const quint16 commentLength = reader.u16(at + 20).value_or(0);
        // The signature bytes can also turn up by chance. A candidate whose comment would run past
        // the end of the file is passed over, and the search goes on towards the front.
        if (at + kEndSize + commentLength > tail.size())
            continue;
        // Turns the position in the tail into one in the file: with 100000 bytes, a tail of 65557
        // and at = 65535, the record starts at 34443 + 65535 = 99978.
        const quint64 endPos = fileSize - tailSize + static_cast<quint64>(at);
        const quint16 disk = reader.u16(at + 4).value_or(0);
        const quint16 directoryDisk = reader.u16(at + 6).value_or(0);
        end.entries = reader.u16(at + 10).value_or(0);
        end.directorySize = reader.u32(at + 12).value_or(0);
        end.directoryOffset = reader.u32(at + 16).value_or(0);
        end.endOffset = endPos;
        // A single saturated field is enough to make the Zip64 record the source of the values.
        if (end.entries == 0xFFFF || end.directorySize == 0xFFFFFFFF || end.directoryOffset == 0xFFFFFFFF)
            return readZip64End(file, endPos, end, error);
        if (disk != 0 || directoryDisk != 0)
            return fail(error, QStringLiteral("multi-disk zip archives are not supported"));
        return true;
    }
    return fail(error, QStringLiteral("not a zip archive or truncated (no end of central directory)"));
}

// The Zip64 extended information field holds, in order, only the values whose 32-bit fields are saturated.
void applyExtraFields(QByteArrayView extra, ZipEntry& entry, quint32 size32, quint32 compressed32, quint32 offset32) {
    const ByteReader reader(extra);
    qint64 at = 0;
    // Each field is a two-byte id, a two-byte length and a body. A body that runs past the end
    // stops the walk, and what earlier fields supplied stays in place.
    while (reader.contains(at, 4)) {
        const quint16 id = reader.u16(at).value_or(0);
        const quint16 length = reader.u16(at + 2).value_or(0);
        const qint64 body = at + 4;
        if (!reader.contains(body, length))
            break;
        if (id == 0x0001) {
            qint64 field = body;
            // Moves on by eight bytes just for values that are really present. If size and offset
            // are saturated but the compressed size is not, size comes from bytes 0 to 7 of the
            // body and the offset from bytes 8 to 15. A body that is too short leaves the 32-bit
            // value standing.
            auto next = [&](quint64& value) {
                if (field + 8 <= body + length) {
                    value = reader.u64(field).value_or(0);
                    field += 8;
                }
            };
            if (size32 == 0xFFFFFFFF)
                next(entry.size);
            if (compressed32 == 0xFFFFFFFF)
                next(entry.compressedSize);
            if (offset32 == 0xFFFFFFFF)
                next(entry.localHeaderOffset);
        } else if (id == 0x5455 && length >= 5 && (static_cast<quint8>(extra[body]) & 1)) {
            // Bit 0 of the flag byte announces a modification time. It is a signed count of UTC
            // seconds, so dates before 1970 come out negative, and it replaces the zoneless DOS
            // time already stored in the entry.
            entry.mtime = static_cast<qint32>(reader.u32(body + 1).value_or(0));
        } else if (id == 0x7075 && length >= 5 && extra[body] == 1 && !entry.utf8Flag) {
            // Info-ZIP Unicode path: valid only while it still describes the stored name.
            const quint32 nameCrc = reader.u32(body + 1).value_or(0);
            const QByteArray& raw = entry.rawName;
            if (nameCrc == ::crc32(0, reinterpret_cast<const Bytef*>(raw.constData()), raw.size())) {
                // The name starts after one version byte and four CRC bytes. If it is not valid
                // UTF-8, the name set by decodeName stays.
                QStringDecoder decoder(QStringDecoder::Utf8);
                const QString name = decoder(extra.sliced(body + 5, length - 5));
                if (!decoder.hasError())
                    entry.name = name;
            }
        }
        // Even an empty field moves the position by its four header bytes, so the loop comes to an
        // end.
        at = body + length;
    }
}

// Bad UTF-8 does not fail the directory here; it clears validName, and confinedEntryPath then
// refuses the entry if it is chosen for unpacking.
void decodeName(ZipEntry& entry) {
    if (entry.utf8Flag) {
        QStringDecoder decoder(QStringDecoder::Utf8);
        entry.name = decoder(entry.rawName);
        entry.validName = !decoder.hasError();
    } else {
        entry.name = common::fromAnsi(entry.rawName);
    }
}

// Needs the final name, so it runs after decodeName and applyExtraFields; a Unicode path field may
// have replaced the name in between.
void classify(ZipEntry& entry) {
    const quint32 unixMode = entry.externalAttributes >> 16;
    entry.encrypted = entry.flags & kFlagEncrypted;
    // A link is refused whatever host wrote it, so any reader that would make one sees it as one here too.
    entry.symlink = (unixMode & kTypeMask) == kTypeLink;
    // Judged on the decoded name: in double-byte code pages a trailing 0x5C byte can be half of a character.
    entry.directory = entry.name.endsWith(u'/') || entry.name.endsWith(u'\\') ||
                      (isUnixHost(entry.hostSystem) && (unixMode & kTypeMask) == kTypeDirectory) ||
                      (!isUnixHost(entry.hostSystem) && (entry.externalAttributes & kDosDirectory));
}

bool readCentralEntries(QByteArrayView bytes, quint64 count, ZipDirectory& directory, QString* error) {
    const ByteReader reader(bytes);
    qint64 at = 0;
    for (quint64 i = 0; i < count; ++i) {
        // The signature test also catches a position that has drifted because of a wrong length in
        // the entry before.
        if (!reader.contains(at, kCentralSize) || reader.u32(at).value_or(0) != kCentralSignature)
            return fail(error, QStringLiteral("central directory entry %1 damaged").arg(i));
        ZipEntry entry;
        // The low byte of this field is a version and the high byte the host: 0x031E gives host 3,
        // Unix.
        entry.hostSystem = static_cast<quint8>(reader.u16(at + 4).value_or(0) >> 8);
        entry.flags = reader.u16(at + 8).value_or(0);
        entry.method = reader.u16(at + 10).value_or(0);
        const quint16 time = reader.u16(at + 12).value_or(0);
        const quint16 date = reader.u16(at + 14).value_or(0);
        entry.crc32 = reader.u32(at + 16).value_or(0);
        const quint32 compressed32 = reader.u32(at + 20).value_or(0);
        const quint32 size32 = reader.u32(at + 24).value_or(0);
        const quint16 nameLength = reader.u16(at + 28).value_or(0);
        const quint16 extraLength = reader.u16(at + 30).value_or(0);
        const quint16 commentLength = reader.u16(at + 32).value_or(0);
        entry.externalAttributes = reader.u32(at + 38).value_or(0);
        const quint32 offset32 = reader.u32(at + 42).value_or(0);
        const qint64 variable = qint64(nameLength) + extraLength + commentLength;
        // One check covers name, extra field and comment together, so the slices taken below stay
        // inside the buffer.
        if (!reader.contains(at + kCentralSize, variable))
            return fail(error, QStringLiteral("central directory entry %1 truncated").arg(i));
        // Provisional values: applyExtraFields replaces those that are 0xFFFFFFFF if a Zip64 field
        // supplies them.
        entry.compressedSize = compressed32;
        entry.size = size32;
        entry.localHeaderOffset = offset32;
        entry.utf8Flag = entry.flags & kFlagUtf8;
        // Copied, because the entry outlives the buffer the view points into.
        entry.rawName = bytes.sliced(at + kCentralSize, nameLength).toByteArray();
        entry.mtime = dosTime(time, date);
        // The order matters: the name is decoded first so that a valid Unicode path field can
        // override it, and the DOS time is set before an extended timestamp can replace it.
        decodeName(entry);
        applyExtraFields(bytes.sliced(at + kCentralSize + nameLength, extraLength), entry, size32, compressed32,
                         offset32);
        classify(entry);
        directory.entries.append(std::move(entry));
        at += kCentralSize + variable;
    }
    return true;
}

// Places every entry's data after its local header and checks that no two entries share bytes, so one stretch of
// compressed data cannot be unpacked many times over.
bool locateData(QIODevice& file, ZipDirectory& directory, QString* error) {
    // Sorts pointers so that the entries themselves stay in central directory order. The list must
    // not grow while these pointers are in use.
    QList<ZipEntry*> order;
    order.reserve(directory.entries.size());
    for (ZipEntry& entry : directory.entries)
        order.append(&entry);
    std::sort(order.begin(), order.end(),
              [](const ZipEntry* a, const ZipEntry* b) { return a->localHeaderOffset < b->localHeaderOffset; });
    // The first byte not yet claimed by an earlier entry. A header at 0 with a 5-byte name, no
    // extra field and 100 compressed bytes has its data at 35 and moves this to 135; a next header
    // at 120 is refused, while a gap before it is accepted.
    quint64 freeFrom = 0;
    for (ZipEntry* entry : order) {
        const QString& name = entry->name;
        if (entry->localHeaderOffset < freeFrom)
            return fail(error, QStringLiteral("entry %1 overlaps another entry").arg(name));
        // The whole fixed header must lie before the central directory; the first test keeps the
        // subtraction from wrapping.
        if (entry->localHeaderOffset > directory.centralDirectoryOffset ||
            directory.centralDirectoryOffset - entry->localHeaderOffset < kLocalSize)
            return fail(error, QStringLiteral("entry %1 lies outside the archive").arg(name));
        const QByteArray header = readAt(file, entry->localHeaderOffset, kLocalSize);
        const ByteReader reader(header);
        if (reader.u32(0).value_or(0) != kLocalSignature)
            return fail(error, QStringLiteral("local header of %1 missing").arg(name));
        // Uses the lengths in the local header, since its extra field may differ in length from
        // the one in the central directory.
        const quint64 dataOffset =
            entry->localHeaderOffset + kLocalSize + reader.u16(26).value_or(0) + reader.u16(28).value_or(0);
        // Compares with the space that is left instead of adding the compressed size, which can be
        // a full 64-bit value and would make the sum wrap.
        if (dataOffset > directory.centralDirectoryOffset ||
            entry->compressedSize > directory.centralDirectoryOffset - dataOffset)
            return fail(error, QStringLiteral("data of %1 runs past the end of the archive").arg(name));
        entry->dataOffset = dataOffset;
        freeFrom = dataOffset + entry->compressedSize;
    }
    return true;
}

}  // namespace

// A Unix mode of 0100755 gives 0755, and 0200 gives 0600 because of the owner's read bit. A Unix
// entry with no mode at all falls through to the DOS read-only test and so gets 0444 or 0644.
quint32 ZipEntry::permissions() const {
    const quint32 unixMode = externalAttributes >> 16;
    quint32 mode = 0644;
    if (isUnixHost(hostSystem) && unixMode != 0)
        mode = unixMode & 0777;
    else if (externalAttributes & kDosReadOnly)
        mode = 0444;
    return mode | 0400;
}

// Clears the directory first and fills it step by step, so after a false result it may hold some
// entries and must not be used.
bool readZipDirectory(QIODevice& file, ZipDirectory& directory, QString* error) {
    directory = {};
    EndRecord end;
    if (!readEndRecord(file, end, error))
        return false;
    // The directory must end exactly where the end record begins: offset 1000 and size 200 require
    // 1200. Bytes missing from or inserted into the file break this equation.
    if (end.directoryOffset > end.endOffset || end.directorySize != end.endOffset - end.directoryOffset)
        return fail(error, QStringLiteral("central directory out of place (truncated or damaged archive)"));
    // An entry takes at least 46 bytes, so a directory of 460 bytes can hold no more than 10. This
    // bounds the reserve below before the stated count is used.
    if (end.directorySize > kMaxDirectoryBytes || end.entries > end.directorySize / kCentralSize)
        return fail(error, QStringLiteral("central directory too large"));
    const QByteArray bytes = readAt(file, end.directoryOffset, static_cast<qint64>(end.directorySize));
    if (static_cast<quint64>(bytes.size()) != end.directorySize)
        return fail(error, QStringLiteral("cannot read the central directory"));
    // Must be set before locateData, which takes it as the upper limit for headers and data.
    directory.centralDirectoryOffset = end.directoryOffset;
    directory.entries.reserve(static_cast<qsizetype>(end.entries));
    if (!readCentralEntries(bytes, end.entries, directory, error))
        return false;
    return locateData(file, directory, error);
}

}  // namespace oru::update
