// Builds an operator's launcher file: image, skin block, enciphered record, first-aid packages, trailer.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

#include "config/executable_structure.h"
#include "config/site_settings.h"

namespace oru::pack {

struct PackInput {
    QString imagePath;
    QString configPath;
    QString skinPath;   // optional
    QString pkg32Path;  // optional
    QString pkg64Path;  // optional
    QString outputPath;
    config::CodecPasswords codec;  // enciphers the record
};

// Fills *record from CONFIG.json's members; false with *error naming the member on any problem.
bool RecordFromJson(const QJsonObject& object, config::TExecutableStructure* record, QString* error);

// Writes the launcher file; false with *error (and nothing written) on bad input.
bool BuildLauncher(const PackInput& input, QString* error);

}  // namespace oru::pack
