// The protected environment file that tells the game client the login and operator values.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

#include "config/executable_structure.h"

namespace oru::launch {

// The login values the file carries (fields of the account session).
struct EnvironmentLogin {
    QString user_name;
    QString small_user_name;
    QString user_id;
    QString original_user_id;
    QString token;
    QString small_id;
    QString ext_uid;
    QString uid;
    QString ext_token;
};

// The site's [env] marker (8 bytes, in front of the file) and key (the XXTEA key text).
struct EnvironmentKeys {
    QByteArray marker;
    QByteArray key;
};

// The selected resolution for the client: "1024*768" when none is selected, every '*' as 'x'.
QString EnvironmentResolution(const QString& selected);

// The compact JSON of a game start.
QString GameEnvironmentJson(const config::TExecutableStructure& record,
                            const EnvironmentLogin& login,
                            const QString& selectedResolution,
                            int32_t serverId);
// The three members the installer writes when it finishes.
QString InstallEnvironmentJson(const config::TExecutableStructure& record);

// Writes the game start's environment file into the client folder (creating StreamingAssets for "kv25D").
// False when the file could not be created or written; the start goes on either way.
bool WriteGameEnvironment(const QString& clientFolder,
                          const QString& clientType,
                          const config::TExecutableStructure& record,
                          const EnvironmentLogin& login,
                          const QString& selectedResolution,
                          int32_t serverId,
                          const EnvironmentKeys& keys);
// Rewrites an existing environment file with the installer's three members; false when there is none.
bool WriteInstallEnvironment(const QString& clientFolder,
                             const QString& clientType,
                             const config::TExecutableStructure& record,
                             const EnvironmentKeys& keys);

}  // namespace oru::launch
