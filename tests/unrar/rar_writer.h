// Writes RAR 4 and RAR 5 archives with stored entries for the tests and fuzz seeds, with faults on request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cstdint>
#include <optional>

namespace oru::testing {

enum class RarVersion { Rar4, Rar5 };

struct RarEntrySpec {
    RarEntrySpec(QByteArray storedName = {}, QByteArray bytes = {})
        : name(std::move(storedName)), data(std::move(bytes)) {}
    QByteArray name;      // stored name bytes, separators as given
    QByteArray data;      // file data; a symbolic link's target
    QString unicodeName;  // RAR 4: also write the Unicode name field
    bool directory = false;
    bool symlink = false;
    std::optional<uint32_t> crc;      // a wrong data CRC
    std::optional<uint64_t> unpSize;  // a size that lies
    bool badHeaderCrc = false;
};

// One archive holding every entry.
QByteArray buildRar(RarVersion version, const QList<RarEntrySpec>& entries);

// Volumes holding at most `volumeData` bytes of entry data each; entries are split across them.
QList<QByteArray> buildRarVolumes(RarVersion version, const QList<RarEntrySpec>& entries, int volumeData);

}  // namespace oru::testing
