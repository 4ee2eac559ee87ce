// The skin block of a launcher file: the form stream, zlib-compressed, then enciphered with the skin password.
#include "ui/skin/skin_block.h"

#include <QCryptographicHash>
#include <QFile>
#include <limits>
#include <zlib.h>

#include "config/launcher_file.h"
#include "config/password_codec.h"

namespace oru::ui {

namespace {

// Inflates straight into the result, doubling it while output keeps coming, never past maxSize.
std::optional<QByteArray> inflateBounded(const QByteArray& compressed, qsizetype maxSize) {
    // Value initialisation leaves zalloc, zfree and opaque null, which makes zlib use its default
    // allocator; inflateInit reads these fields, so they must be set before it.
    z_stream zs{};
    // The cheap checks come before inflateInit, so a refused call has no zlib state to release.
    // The size test protects the later cast to uInt, because all the input is handed over in one
    // piece.
    if (compressed.size() > qsizetype(std::numeric_limits<uInt>::max()) || maxSize < 0 || inflateInit(&zs) != Z_OK)
        return std::nullopt;
    // One byte beyond the bound tells a stream of exactly maxSize bytes from a longer one.
    const qsizetype limit = maxSize + 1;
    // The first guess is twice the input plus 64 KiB, capped by the limit: 1000 compressed bytes
    // start with 67536 bytes of room, but with maxSize 500 only 501 are allocated.
    qsizetype capacity = qMin(limit, compressed.size() * 2 + 64 * 1024);
    QByteArray out(capacity, Qt::Uninitialized);
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(compressed.constData()));
    zs.avail_in = uInt(compressed.size());
    zs.next_out = reinterpret_cast<Bytef*>(out.data());
    zs.avail_out = uInt(capacity);
    bool ok = false;
    while (true) {
        const int rc = inflate(&zs, Z_NO_FLUSH);
        if (rc == Z_STREAM_END) {
            // With maxSize 100 the buffer can hold 101 bytes, so a stream of 101 bytes can still
            // end normally; this test is what refuses it.
            ok = qsizetype(zs.total_out) <= maxSize;
            break;
        }
        // Z_BUF_ERROR only means that no progress was possible, so it is not an error yet; the
        // tests below tell whether the input or the output room ran out.
        if (rc != Z_OK && rc != Z_BUF_ERROR)
            break;
        if (zs.avail_out > 0)
            break;  // inflate stops with room left only when the input ended before the stream did
        if (capacity >= limit)
            break;  // larger than allowed
        // resize() may move the buffer, so next_out is rebuilt from the new data() plus the bytes
        // already written. next_in and avail_in stay as they are, and inflate continues where it
        // stopped.
        const qsizetype produced = qsizetype(zs.total_out);
        capacity = qMin(limit, capacity * 2);
        out.resize(capacity);
        zs.next_out = reinterpret_cast<Bytef*>(out.data() + produced);
        zs.avail_out = uInt(capacity - produced);
    }
    const qsizetype produced = qsizetype(zs.total_out);
    // Each way out of the loop passes here, so the state is freed once for success and failure
    // alike.
    inflateEnd(&zs);
    if (!ok)
        return std::nullopt;
    out.truncate(produced);
    return out;
}

}  // namespace

std::optional<QByteArray> decodeSkinBlock(const QByteArray& block, const QString& password, qsizetype maxSize) {
    if (block.isEmpty() || password.isEmpty())
        return std::nullopt;
    const std::optional<QByteArray> compressed = config::BlowfishDecryptRaw(block, password);
    if (!compressed || compressed->isEmpty())
        return std::nullopt;
    return inflateBounded(*compressed, maxSize);
}

std::optional<QByteArray> encodeSkinBlock(const QByteArray& stream, const QString& password, const QByteArray& iv) {
    if (password.isEmpty() || (!iv.isEmpty() && iv.size() != 8))
        return std::nullopt;
    // compressBound gives the worst-case length. compress2 takes size as the room available and
    // overwrites it with the length used, which the truncation below relies on.
    uLongf size = compressBound(uLong(stream.size()));
    QByteArray compressed(qsizetype(size), '\0');
    if (compress2(reinterpret_cast<Bytef*>(compressed.data()), &size,
                  reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size()), Z_BEST_COMPRESSION) != Z_OK)
        return std::nullopt;
    compressed.truncate(qsizetype(size));
    // Without an iv the codec takes the password itself; with one, the key is derived here first,
    // because that call expects a key and not a password.
    if (iv.isEmpty())
        return config::BlowfishEncryptRaw(compressed, password);
    return config::BlowfishEncryptWithKey(compressed, config::BlowfishDeriveKey(password), iv);
}

// The first 8 of the 32 digest bytes are kept, the one non-empty length encodeSkinBlock accepts.
QByteArray contentDerivedSkinIv(const QByteArray& stream) {
    return QCryptographicHash::hash(stream, QCryptographicHash::Sha256).left(8);
}

std::optional<QByteArray> readSkinBlockFromLauncher(const QString& path,
                                                    const config::CodecPasswords& codec,
                                                    QString* error) {
    const auto failWith = [&](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    config::TExecutableStructure record;
    if (!config::LoadExeInfo(path, codec, &record))
        return failWith(QStringLiteral("no readable configuration record in %1").arg(path));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(QStringLiteral("cannot open %1: %2").arg(path, file.errorString()));
    const qint64 offset = record.nSkinOffset;
    const qint64 size = record.nSkinSize;
    // Subtracting from the file size avoids an offset + size that could overflow. In a file of
    // 1000 bytes a block of 200 may start at 800 at the latest; a block larger than the file makes
    // the right side negative, so no offset passes.
    if (size <= 0 || offset < 0 || size > kSkinMaxBlockSize || offset > file.size() - size)
        return failWith(QStringLiteral("the record's skin range (offset %1, size %2) lies outside the file")
                            .arg(offset)
                            .arg(size));
    if (!file.seek(offset))
        return failWith(QStringLiteral("cannot seek in %1").arg(path));
    QByteArray block = file.read(size);
    if (block.size() != size)
        return failWith(QStringLiteral("short read in %1").arg(path));
    return block;
}

SkinComponent loadSkinBlock(const QByteArray& block, const QString& password, const SkinClassFilter& isRegisteredClass,
                            SkinReadReport* report) {
    const std::optional<QByteArray> stream = decodeSkinBlock(block, password);
    if (!stream) {
        // The report is reset first, so results of an earlier read do not remain beside the new
        // error.
        if (report) {
            *report = SkinReadReport();
            report->error = QStringLiteral("the skin block could not be decrypted and inflated");
        }
        return SkinComponent();
    }
    return readFormStream(*stream, isRegisteredClass, report);
}

}  // namespace oru::ui
