// Reads what a launcher file carries and describes it as JSON; extracts its blocks.
#include "launcher_inspector.h"

#include <QFile>
#include <QSaveFile>

#include "config/launcher_file.h"
#include "json_text.h"

namespace oru::pack {

namespace {

bool copyBlock(QFile& file, qint64 offset, qint64 size, const QString& what, const QString& target, QString* error) {
    // Comparing the size with what remains after the offset avoids a sum that could overflow. In a
    // file of 1000 bytes, offset 900 allows 100 bytes and refuses 101.
    if (offset < 0 || size < 0 || offset > file.size() || size > file.size() - offset) {
        *error = QStringLiteral("the %1 (offset %2, %3 bytes) lies outside the file").arg(what).arg(offset).arg(size);
        return false;
    }
    if (!file.seek(offset)) {
        *error = QStringLiteral("cannot seek to the %1").arg(what);
        return false;
    }
    // QSaveFile writes beside the target and replaces it only on commit, so a failed copy does not
    // leave a half-written block under the target's name. A block of size 0 skips the loop and
    // gives an empty file.
    QSaveFile out(target);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString());
        return false;
    }
    constexpr qint64 kChunk = 1 << 20;
    for (qint64 left = size; left > 0;) {
        // At most 1 MiB is held at a time. An empty chunk while bytes are still due means a read
        // error or an early end, and without that test the loop would not finish.
        const QByteArray chunk = file.read(std::min(kChunk, left));
        if (chunk.isEmpty() || out.write(chunk) != chunk.size()) {
            *error = QStringLiteral("copying the %1 to %2 failed").arg(what, target);
            out.cancelWriting();
            return false;
        }
        left -= chunk.size();
    }
    if (!out.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(target, out.errorString());
        return false;
    }
    return true;
}

}  // namespace

// Returns the JSON text, or an empty string with *error set. The layout is needed to find the
// record, and the record to find the skin block. Blocks are written one after another, so when a
// later one fails the earlier files stay in place.
QString InspectLauncher(const InspectInput& input, QString* error) {
    QFile file(input.path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 cannot be read: %2").arg(input.path, file.errorString());
        return {};
    }
    config::LauncherLayout layout;
    if (!config::ReadLauncherLayout(input.path, &layout) || layout.trailer.Flag != config::Trailer::kFlag) {
        *error = QStringLiteral("%1 is not a launcher file: no trailer with the flag %2 at its end")
                     .arg(input.path)
                     .arg(config::Trailer::kFlag);
        return {};
    }
    if (!file.seek(layout.recordOffset)) {
        *error = QStringLiteral("%1: cannot seek to the record").arg(input.path);
        return {};
    }
    const QByteArray cipher = file.read(config::kEncryptedRecordSize);
    const auto plain = config::DecryptRecord(cipher, input.codec);
    // Both sizes must match exactly before fromBytes takes the fields out of the buffer, and
    // `plain` has to be tested before its size is read.
    if (cipher.size() != config::kEncryptedRecordSize || !plain ||
        plain->size() != config::TExecutableStructure::kSize) {
        *error = QStringLiteral("%1: the configuration record cannot be read").arg(input.path);
        return {};
    }
    const auto record = config::TExecutableStructure::fromBytes(*plain);

    // The skin's place comes from the decrypted record, that of the two packages from the layout
    // and its trailer. An empty output path means the block is not wanted, and its bounds are then
    // not checked either.
    if (!input.skinOut.isEmpty() &&
        !copyBlock(file, record.nSkinOffset, record.nSkinSize, QStringLiteral("skin block"), input.skinOut, error))
        return {};
    if (!input.pkg32Out.isEmpty() && !copyBlock(file, layout.package32Offset, layout.trailer.Package32Size,
                                                QStringLiteral("32-bit package"), input.pkg32Out, error))
        return {};
    if (!input.pkg64Out.isEmpty() && !copyBlock(file, layout.package64Offset, layout.trailer.Package64Size,
                                                QStringLiteral("64-bit package"), input.pkg64Out, error))
        return {};

    JsonObjectText recordJson;
    // The field table sets the order and the kind of each member: a capacity above 0 marks a text
    // field, otherwise the numeric member pointer is used. A field added to the table therefore
    // appears here without a change.
    for (const auto& field : config::TExecutableStructure::fields()) {
        if (field.capacity > 0)
            recordJson.add(QLatin1String(field.name), record.*field.text);
        else
            recordJson.add(QLatin1String(field.name), static_cast<qint64>(record.*field.number));
    }
    JsonObjectText trailerJson;
    trailerJson.add(QStringLiteral("FileSize"), static_cast<qint64>(layout.trailer.FileSize));
    trailerJson.add(QStringLiteral("Package32Size"), static_cast<qint64>(layout.trailer.Package32Size));
    trailerJson.add(QStringLiteral("Package64Size"), static_cast<qint64>(layout.trailer.Package64Size));
    trailerJson.add(QStringLiteral("Flag"), static_cast<qint64>(layout.trailer.Flag));
    JsonObjectText top;
    // Added raw because these are finished JSON objects. Through add they would be quoted and turn
    // into plain strings.
    top.addRaw(QStringLiteral("record"), recordJson.toString());
    top.addRaw(QStringLiteral("trailer"), trailerJson.toString());
    top.add(QStringLiteral("tailLength"), static_cast<qint64>(layout.tailLength));
    return top.toString();
}

}  // namespace oru::pack
