// Builds an operator's launcher file: image, skin block, enciphered record, first-aid packages, trailer.
#include "launcher_packer.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSaveFile>
#include <limits>

#include "config/launcher_file.h"

namespace oru::pack {

namespace {

// Joins an image, an optional skin block, the enciphered record, two optional packages and a
// trailer into one output file, in that order. BuildLauncher first reads its inputs whole into
// memory, then has RecordFromJson turn the config's members into a record. It adds the skin's
// offset and size itself, since they follow from the bytes just read, and only then serialises and
// enciphers the record. The output is opened last, so bad input is reported through *error and a
// false result before the target path is touched.
bool readWhole(const QString& path, const QString& what, QByteArray* out, QString* error) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1 %2 cannot be read: %3").arg(what, path, file.errorString());
        return false;
    }
    *out = file.readAll();
    return true;
}

}  // namespace

// Looks each member up by name in the record's own field table and stores the value through the
// entry's pointer to member. It stops at the first bad member, so *record may be partly filled
// after a false result. Fields the JSON does not mention keep the value they had.
bool RecordFromJson(const QJsonObject& object, config::TExecutableStructure* record, QString* error) {
    using Record = config::TExecutableStructure;
    for (auto it = object.begin(); it != object.end(); ++it) {
        const QString name = it.key();
        const Record::Field* field = nullptr;
        for (const Record::Field& f : Record::fields())
            if (name == QLatin1String(f.name))
                field = &f;
        if (!field) {
            *error = QStringLiteral("%1: unknown member (not a field of the configuration record)").arg(name);
            return false;
        }
        // BuildLauncher overwrites both fields later, so a value given here would be lost without
        // notice.
        if (name == QLatin1String("nSkinSize") || name == QLatin1String("nSkinOffset")) {
            *error = QStringLiteral("%1: computed from the skin block, must not be given").arg(name);
            return false;
        }
        const QJsonValue value = it.value();
        // A capacity above zero marks a text field; the remaining fields are stored as 32-bit
        // numbers.
        if (field->capacity > 0) {
            if (!value.isString()) {
                *error = QStringLiteral("%1: must be a string").arg(name);
                return false;
            }
            record->*field->text = value.toString();
            continue;
        }
        const double number = value.toDouble();
        if (!value.isDouble() || number != static_cast<double>(static_cast<int64_t>(number)) ||
            number < std::numeric_limits<int32_t>::min() || number > std::numeric_limits<int32_t>::max()) {
            *error = QStringLiteral("%1: must be a whole number between -2147483648 and 2147483647").arg(name);
            return false;
        }
        record->*field->number = static_cast<int32_t>(number);
    }
    return true;
}

bool BuildLauncher(const PackInput& input, QString* error) {
    QByteArray image, configText, skin, pkg32, pkg64;
    if (!readWhole(input.imagePath, QStringLiteral("image"), &image, error) ||
        !readWhole(input.configPath, QStringLiteral("config"), &configText, error))
        return false;
    // Without a path the array stays empty, so an omitted block adds no bytes and is recorded with
    // size 0.
    if (!input.skinPath.isEmpty() && !readWhole(input.skinPath, QStringLiteral("skin block"), &skin, error))
        return false;
    if (!input.pkg32Path.isEmpty() && !readWhole(input.pkg32Path, QStringLiteral("32-bit package"), &pkg32, error))
        return false;
    if (!input.pkg64Path.isEmpty() && !readWhole(input.pkg64Path, QStringLiteral("64-bit package"), &pkg64, error))
        return false;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(configText, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject()) {
        *error = QStringLiteral("%1: not a JSON object (%2 at offset %3)")
                     .arg(input.configPath, parseError.errorString())
                     .arg(parseError.offset);
        return false;
    }
    config::TExecutableStructure record;
    if (!RecordFromJson(document.object(), &record, error)) {
        *error = input.configPath + QStringLiteral(": ") + *error;
        return false;
    }

    // The skin block's position and the trailer's sizes are 32-bit fields.
    constexpr qint64 kInt32Max = std::numeric_limits<int32_t>::max();
    // The sum is tested too, because the end of the skin block must also fit in 31 bits. An image
    // of 2,000,000,000 bytes and a skin of 200,000,000 pass singly, but together exceed
    // 2,147,483,647.
    if (image.size() > kInt32Max || skin.size() > kInt32Max || image.size() + skin.size() > kInt32Max) {
        *error = QStringLiteral("image and skin block together exceed 2 GiB, which the record cannot address");
        return false;
    }
    if (pkg32.size() > std::numeric_limits<uint32_t>::max() || pkg64.size() > std::numeric_limits<uint32_t>::max()) {
        *error = QStringLiteral("a first-aid package exceeds 4 GiB, which the trailer cannot hold");
        return false;
    }
    // The skin directly follows the image, so its offset equals the image size: 1,000,000 bytes of
    // image and 50,000 of skin give offset 1,000,000 and size 50,000. Both must be set before
    // toBytes, or the enciphered record would not hold them.
    record.nSkinOffset = static_cast<int32_t>(image.size());
    record.nSkinSize = static_cast<int32_t>(skin.size());

    QByteArray plain;
    QString fieldError;
    if (!record.toBytes(&plain, &fieldError)) {
        *error = input.configPath + QStringLiteral(": ") + fieldError;
        return false;
    }
    const auto cipher = config::EncryptRecord(plain, input.codec);
    // The trailer fields set below do not hold the record's length, so the record has to have
    // exactly the fixed size.
    if (!cipher || cipher->size() != config::kEncryptedRecordSize) {
        *error = QStringLiteral("the record could not be enciphered");
        return false;
    }

    config::Trailer trailer;
    // FileSize is the length of the image alone, not of the finished file.
    trailer.FileSize = static_cast<uint32_t>(image.size());
    trailer.Package32Size = static_cast<uint32_t>(pkg32.size());
    trailer.Package64Size = static_cast<uint32_t>(pkg64.size());
    trailer.Flag = config::Trailer::kFlag;

    // QSaveFile collects the output in a temporary file and replaces the target only in commit, so
    // a failed build leaves an existing file as it was.
    QSaveFile out(input.outputPath);
    if (!out.open(QIODevice::WriteOnly)) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(input.outputPath, out.errorString());
        return false;
    }
    // The order of this array is the file layout. The skin must come right after the image to
    // match nSkinOffset.
    const QByteArray* parts[] = {&image, &skin, &*cipher, &pkg32, &pkg64};
    for (const QByteArray* part : parts) {
        if (out.write(*part) != part->size()) {
            *error = QStringLiteral("%1 cannot be written: %2").arg(input.outputPath, out.errorString());
            out.cancelWriting();
            return false;
        }
    }
    // The result needs no test of its own: QSaveFile remembers a failed write and commit then
    // returns false.
    out.write(trailer.toBytes());
    if (!out.commit()) {
        *error = QStringLiteral("%1 cannot be written: %2").arg(input.outputPath, out.errorString());
        return false;
    }
    // A packed launcher stays as executable as the image it came from.
    QFile::setPermissions(input.outputPath, QFileInfo(input.imagePath).permissions());
    return true;
}

}  // namespace oru::pack
