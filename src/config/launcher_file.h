// Finding and reading the appended data of a launcher file: trailer, signature tail and configuration record.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <cstdint>
#include <optional>

#include "config/executable_structure.h"
#include "config/site_settings.h"

namespace oru::config {

struct Trailer {
    static constexpr uint32_t kFlag = 99999999;
    uint32_t FileSize = 0;
    uint32_t Package32Size = 0;
    uint32_t Package64Size = 0;
    uint32_t Flag = 0;

    static constexpr int kSize = 16;
    static Trailer fromBytes(const QByteArray& bytes);  // 16 bytes, four little-endian words
    QByteArray toBytes() const;
};

// The enciphered record: the plain record under the inner password, then under the outer password.
constexpr int kEncryptedRecordSize = TExecutableStructure::kSize + 16;
std::optional<QByteArray> EncryptRecord(const QByteArray& plain, const CodecPasswords& codec);
std::optional<QByteArray> DecryptRecord(const QByteArray& cipher, const CodecPasswords& codec);

// Where the appended blocks of a launcher file lie; false when a position falls outside the file.
struct LauncherLayout {
    int64_t fileSize = 0;
    int64_t tailLength = 0;
    Trailer trailer;
    int64_t recordOffset = 0;
    int64_t package32Offset = 0;
    int64_t package64Offset = 0;
};
bool ReadLauncherLayout(const QString& path, LauncherLayout* layout);

// The same readers over an open device with a known tail length (no caching): for in-memory files and tools.
int64_t ComputeTrailerTailLength(QIODevice& file);
bool ReadLauncherLayout(QIODevice& file, int64_t tailLength, LauncherLayout* layout);
bool LoadExeInfo(QIODevice& file, int64_t tailLength, const CodecPasswords& codec, TExecutableStructure* record);

// Length of the signature tail behind the trailer (0 for unsigned files and non-PE images); cached per path.
int64_t TrailerTailLength(const QString& path);

// Fills *record from the file; false on any read or codec failure, and when the trailer lacks its flag (a bare
// program image), so the caller ends the application.
bool LoadExeInfo(const QString& path, const CodecPasswords& codec, TExecutableStructure* record);

// The record's title, or an empty string when the record cannot be read.
QString ReadLauncherTitle(const QString& path, const CodecPasswords& codec, bool* ok = nullptr);

}  // namespace oru::config
