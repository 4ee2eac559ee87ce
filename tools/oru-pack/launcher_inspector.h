// Reads what a launcher file carries and describes it as JSON; extracts its blocks.
#pragma once

#include <QString>

#include "config/site_settings.h"

namespace oru::pack {

struct InspectInput {
    QString path;
    QString skinOut;   // optional
    QString pkg32Out;  // optional
    QString pkg64Out;  // optional
    config::CodecPasswords codec;  // deciphers the record
};

// Returns the JSON description, or an empty text with *error when the file is not a launcher file.
QString InspectLauncher(const InspectInput& input, QString* error);

}  // namespace oru::pack
