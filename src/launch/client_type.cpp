// Client type rules; every test on the type is whether it equals "kv25D".
#include "launch/client_type.h"

#include <QFileInfo>

namespace oru::launch {

namespace {

// Answers the questions whose outcome depends on the client type. The executable name, the folder
// test and the environment path all branch on IsKv25D, so any other type text, even an empty one,
// is handled as the "Game.exe" client. Paths are formed by appending to the folder, which
// therefore needs its trailing separator.
bool isDirectory(const QString& path) {
    return QFileInfo(path).isDir();
}

bool isFile(const QString& path) {
    const QFileInfo info(path);
    return info.exists() && !info.isDir();
}

}  // namespace

QString UpdateClientType(const QString& current, const QString& gameType) {
    // The comparison is exact: "KV25D" leaves the current type as it is.
    return gameType == QLatin1String(kClientTypeKv25D) ? gameType : current;
}

bool IsKv25D(const QString& clientType) {
    return clientType == QLatin1String(kClientTypeKv25D);
}

QString ClientExecutableName(const QString& clientType) {
    return IsKv25D(clientType) ? QStringLiteral("hyOru3D.exe") : QStringLiteral("Game.exe");
}

bool IsClientFolder(const QString& folder, const QString& clientType) {
    if (IsKv25D(clientType)) {
        // All four entries must be present. The executable is not among them, so a folder that has
        // lost it still counts as a client folder and can be repaired.
        return isDirectory(folder + QStringLiteral("hyOru3D_Data")) &&
               isDirectory(folder + QStringLiteral("MonoBleedingEdge")) &&
               isFile(folder + QStringLiteral("UnityPlayer.dll")) &&
               isFile(folder + QStringLiteral("WinPixEventRuntime.dll"));
    }
    return isDirectory(folder + QStringLiteral("mod_launcher")) && isDirectory(folder + QStringLiteral("mod_dedo")) &&
           isFile(folder + QStringLiteral("libcocos2d.dll"));
}

QString EnvironmentFilePath(const QString& clientFolder, const QString& clientType) {
    if (IsKv25D(clientType))
        return clientFolder + QStringLiteral("hyOru3D_Data/StreamingAssets/env.json");
    return clientFolder + QStringLiteral("env.json");
}

}  // namespace oru::launch
