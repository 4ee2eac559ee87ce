// Writes zip archives (stored and deflate entries, folders, both name forms) for tests, fuzz seeds and benchmarks,
// with faults on request.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

namespace oru::testing {

struct ZipFixtureEntry {
    ZipFixtureEntry(QByteArray storedName = {}, QByteArray bytes = {})
        : name(std::move(storedName)), data(std::move(bytes)) {}
    QByteArray name;  // stored name bytes, separators as given
    QByteArray data;  // file data; a symbolic link's target
    bool deflate = true;
    bool utf8Flag = false;
    bool directory = false;                 // also set the DOS folder attribute
    quint8 host = 0;                        // 0 FAT, 3 Unix
    quint32 unixMode = 0;                   // external attributes' high half (host 3)
    bool readOnly = false;                  // DOS read-only attribute
    quint32 dosTime = 0x5A8C6000;           // 2025-04-12 12:00:00
    std::optional<quint32> crc;             // a wrong CRC
    std::optional<quint64> size;            // a stated size that lies
    std::optional<QByteArray> unicodePath;  // an Info-ZIP Unicode path field with this UTF-8 name
    bool dataDescriptor = false;            // sizes and CRC after the data, zeros in the local header
};

// One archive holding every entry, with local headers in list order and the central directory in the same order
// unless centralOrder names another (indexes into entries). zip64: every size and offset in Zip64 fields, with the
// Zip64 end records.
QByteArray buildZip(const QList<ZipFixtureEntry>& entries, const QList<int>& centralOrder = {}, bool zip64 = false);

}  // namespace oru::testing
