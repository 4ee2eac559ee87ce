// The values other subsystems contribute to every account request, gathered so the builder stays a pure function.
#pragma once

#include <QString>
#include <cstdint>

#include "config/executable_structure.h"

namespace oru::account {

struct AccountEnvironment {
    // The configuration record (platform, game and SDK identity, application name).
    config::TExecutableStructure record;
    // The selected game server's id; 0 while none is known.
    int64_t serverId = 0;
    // The resolution chosen in the local settings.
    int width = 1024;
    int height = 768;
    // Machine identity.
    QString osName;
    QString deviceId;
    QString computerName;
    QString equipmentNumber;
};

}  // namespace oru::account
