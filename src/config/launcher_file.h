// Finding and reading the appended data of a launcher file: trailer, signature tail and configuration record.
#pragma once

#include <QString>
#include <cstdint>

#include "config/executable_structure.h"

namespace oru::config {

struct Trailer {
    static constexpr uint32_t kFlag = 99999999;
    uint32_t FileSize = 0;
    uint32_t Package32Size = 0;
    uint32_t Package64Size = 0;
    uint32_t Flag = 0;
};

// Length of the signature tail behind the trailer (0 for unsigned files and non-PE images); cached per path.
int64_t TrailerTailLength(const QString& path);

// Fills *record from the file; false on any read or codec failure (the caller then ends the application).
bool LoadExeInfo(const QString& path, TExecutableStructure* record);

// The record's title, or an empty string when the record cannot be read.
QString ReadLauncherTitle(const QString& path, bool* ok = nullptr);

}  // namespace oru::config
