// Finding and reading the appended data of a launcher file.
#include "config/launcher_file.h"

#include <QFile>
#include <QHash>
#include <mutex>

#include "config/password_codec.h"

namespace oru::config {

namespace {

// In a launcher image the PE header sits at 0x100; the data directory's security entry lies 152 bytes into it.
constexpr qint64 kPeHeaderOffset = 0x100;
// The sum is 256 + 152 = 408. The 152 bytes fit the 32-bit optional header: 4 for the signature,
// 20 for the file header, 96 before the data directory and 32 for its first four entries.
constexpr qint64 kSecurityEntryOffset = 408;
constexpr int kTailSearchTries = 100;

// Each byte passes through uint8_t first, because a signed char of 0x80 or more would spread its
// sign over the higher bytes. The caller makes sure that offset + 4 lies within bytes.
uint32_t word(const QByteArray& bytes, int offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return value;
}

void putWord(QByteArray& bytes, uint32_t value) {
    for (int i = 0; i < 4; ++i)
        bytes.append(static_cast<char>((value >> (8 * i)) & 0xFF));
}

// Reads exactly count bytes at pos; a position outside the file is a failed read.
bool readAt(QIODevice& file, qint64 pos, qint64 count, QByteArray* out) {
    // Comparing count with the bytes left after pos, instead of adding pos and count, cannot
    // overflow. It relies on pos having been checked against the size first.
    if (pos < 0 || count < 0 || pos > file.size() || count > file.size() - pos)
        return false;
    if (!file.seek(pos))
        return false;
    *out = file.read(count);
    return out->size() == count;
}

}  // namespace

// Every way of finding no tail gives 0, which makes ReadLauncherLayout look for the trailer at the
// very end of the file.
int64_t ComputeTrailerTailLength(QIODevice& file) {
    QByteArray header;
    if (!readAt(file, 0, 2, &header) || header != "MZ")
        return 0;
    QByteArray signature;
    if (!readAt(file, kPeHeaderOffset, 4, &signature) || signature != QByteArray("PE\0\0", 4))
        return 0;
    QByteArray entry;
    if (!readAt(file, kSecurityEntryOffset, 8, &entry))
        return 0;
    // As signed values, words of 2^31 and above turn negative and are turned down together with
    // zero.
    const auto certOffset = static_cast<int32_t>(word(entry, 0));
    const auto certSize = static_cast<int32_t>(word(entry, 4));
    if (certOffset <= 0 || certSize <= 0)
        return 0;
    const int64_t size = file.size();
    for (int i = 0; i < kTailSearchTries; ++i) {
        // With size 10000 and a certificate table of 2000 bytes at 8000, the search starts at 7996
        // and steps down. A trailer that touches the table starts at 7984 and is met at i = 12;
        // later steps allow for up to 87 bytes between the two.
        const int64_t pos = size - certSize - 4 - i;
        QByteArray candidate;
        if (!readAt(file, pos, Trailer::kSize, &candidate))
            continue;  // before the start of the file (or past its end): simply no match
        // The tail counts any gap as well as the table: a trailer at 7980 ends at 7996, so the
        // result is 8000 + 2000 - 7996 = 2004.
        if (word(candidate, 12) == Trailer::kFlag)
            return static_cast<int64_t>(certOffset) + certSize - (pos + Trailer::kSize);
    }
    return 0;
}

Trailer Trailer::fromBytes(const QByteArray& bytes) {
    Trailer t;
    // Short input gives the all-zero trailer, whose Flag differs from kFlag, so LoadExeInfo
    // refuses it.
    if (bytes.size() < kSize)
        return t;
    t.FileSize = word(bytes, 0);
    t.Package32Size = word(bytes, 4);
    t.Package64Size = word(bytes, 8);
    t.Flag = word(bytes, 12);
    return t;
}

QByteArray Trailer::toBytes() const {
    QByteArray bytes;
    putWord(bytes, FileSize);
    putWord(bytes, Package32Size);
    putWord(bytes, Package64Size);
    putWord(bytes, Flag);
    return bytes;
}

int64_t TrailerTailLength(const QString& path) {
    // Computed once per file for the life of the process.
    static std::mutex mutex;
    static QHash<QString, int64_t> cache;
    {
        // The lock is not held while the file is read. Two threads may both compute the tail of a
        // new path, and the second insert then replaces the first. A file rewritten under the same
        // path keeps its earlier tail.
        std::lock_guard lock(mutex);
        const auto it = cache.constFind(path);
        if (it != cache.constEnd())
            return *it;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return 0;  // not cached: the read that follows fails on its own
    const int64_t tail = ComputeTrailerTailLength(file);
    std::lock_guard lock(mutex);
    cache.insert(path, tail);
    return tail;
}

// Each layer puts an 8-byte IV in front and otherwise keeps the length: 2332 becomes 2340, then
// 2348, which is kEncryptedRecordSize.
std::optional<QByteArray> EncryptRecord(const QByteArray& plain, const CodecPasswords& codec) {
    const auto inner = BlowfishEncryptRaw(plain, codec.innerPassword);
    if (!inner)
        return std::nullopt;
    return BlowfishEncryptRaw(*inner, codec.outerPassword);
}

std::optional<QByteArray> DecryptRecord(const QByteArray& cipher, const CodecPasswords& codec) {
    const auto outer = BlowfishDecryptRaw(cipher, codec.outerPassword);
    if (!outer)
        return std::nullopt;
    return BlowfishDecryptRaw(*outer, codec.innerPassword);
}

bool ReadLauncherLayout(QIODevice& file, int64_t tailLength, LauncherLayout* layout) {
    LauncherLayout l;
    l.fileSize = file.size();
    l.tailLength = tailLength;
    // The blocks are located backwards from the end. With size 1000000, no tail and packages of
    // 300000 (32) and 200000 (64) bytes, the trailer is at 999984, the packages at 499984 and
    // 799984, and the record at 497636.
    const int64_t trailerOffset = l.fileSize - l.tailLength - Trailer::kSize;
    QByteArray trailer;
    if (!readAt(file, trailerOffset, Trailer::kSize, &trailer))
        return false;
    l.trailer = Trailer::fromBytes(trailer);
    l.package64Offset = trailerOffset - l.trailer.Package64Size;
    l.package32Offset = l.package64Offset - l.trailer.Package32Size;
    l.recordOffset = l.package32Offset - kEncryptedRecordSize;
    // The record has the lowest offset, so this one test covers the packages too. The flag is not
    // looked at here; that is left to the caller.
    if (l.recordOffset < 0)
        return false;
    if (layout)
        *layout = l;
    return true;
}

bool ReadLauncherLayout(const QString& path, LauncherLayout* layout) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return ReadLauncherLayout(file, TrailerTailLength(path), layout);
}

bool LoadExeInfo(QIODevice& file, int64_t tailLength, const CodecPasswords& codec, TExecutableStructure* record) {
    LauncherLayout layout;
    if (!ReadLauncherLayout(file, tailLength, &layout))
        return false;
    // Without the flag nothing was appended to this file: its last bytes are program code, not a record.
    if (layout.trailer.Flag != Trailer::kFlag)
        return false;
    QByteArray cipher;
    if (!readAt(file, layout.recordOffset, kEncryptedRecordSize, &cipher))
        return false;
    const auto plain = DecryptRecord(cipher, codec);
    // A cipher of the right size can still come back empty or short, and fromBytes needs the full
    // record.
    if (!plain || plain->size() < TExecutableStructure::kSize)
        return false;
    if (record)
        *record = TExecutableStructure::fromBytes(*plain);
    return true;
}

bool LoadExeInfo(const QString& path, const CodecPasswords& codec, TExecutableStructure* record) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return LoadExeInfo(file, TrailerTailLength(path), codec, record);
}

QString ReadLauncherTitle(const QString& path, const CodecPasswords& codec, bool* ok) {
    TExecutableStructure record;
    const bool loaded = LoadExeInfo(path, codec, &record);
    // The flag tells a record with an empty title from one that could not be read.
    if (ok)
        *ok = loaded;
    return loaded ? record.sTitle : QString();
}

}  // namespace oru::config
