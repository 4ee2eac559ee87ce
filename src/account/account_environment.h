// The values other subsystems contribute to every account request, gathered so the builder stays a pure function.
#pragma once

#include <QString>
#include <cstdint>

namespace oru::config {
struct TExecutableStructure;
}

namespace oru::account {

struct AccountEnvironment {
    // Configuration record fields.
    QString sPlatform;
    QString sCpGameId;
    QString sSubject;
    QString sGameId;
    QString sAgentId;
    QString sPlaceId;
    QString sPromoteId;
    QString sSdkAppId;
    QString sSdkAppKey;
    QString sSdkChannel;
    QString sAppName;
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

    // The record's fields; everything else keeps its default.
    static AccountEnvironment fromRecord(const config::TExecutableStructure& record);
};

}  // namespace oru::account
