// The two kinds of game client: which one is in use, its executable and the files that make up its folder.
#pragma once

#include <QString>

namespace oru::launch {

inline constexpr char kClientTypeKv[] = "kv";        // the initial client type: the "Game.exe" client
inline constexpr char kClientTypeKv25D[] = "kv25D";  // the "hyOru3D.exe" client

// The client type after a mod list named gameType: "kv25D" sticks once seen, anything else changes nothing.
QString UpdateClientType(const QString& current, const QString& gameType);
bool IsKv25D(const QString& clientType);
// "hyOru3D.exe" or "Game.exe".
QString ClientExecutableName(const QString& clientType);
// Whether folder (with a trailing separator) holds the client of that type.
bool IsClientFolder(const QString& folder, const QString& clientType);
// Where the client reads its environment file: inside hyOru3D_Data/StreamingAssets for "kv25D", else the folder.
QString EnvironmentFilePath(const QString& clientFolder, const QString& clientType);

}  // namespace oru::launch
