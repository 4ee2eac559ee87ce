// Members of the environment file in the order the client's format lists them; the file is replaced by a rename.
#include "launch/game_environment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "common/protected_text.h"
#include "launch/client_type.h"
#include "launch/compact_json.h"

namespace oru::launch {

namespace {

// The environment file's path, with the StreamingAssets folder made for the "kv25D" client.
QString preparedEnvironmentPath(const QString& clientFolder, const QString& clientType) {
    const QString path = EnvironmentFilePath(clientFolder, clientType);
    // Only this client's file lies in sub-folders of the client folder. For the other type the
    // file sits directly in clientFolder, and no folder is made here.
    if (IsKv25D(clientType))
        QDir().mkpath(QFileInfo(path).absolutePath());
    return path;
}

}  // namespace

// Converts the launcher's notation to the one written to the file: "1280*720" becomes "1280x720",
// and an empty selection becomes "1024x768". A text without "*" passes through unchanged.
QString EnvironmentResolution(const QString& selected) {
    QString text = selected.isEmpty() ? QStringLiteral("1024*768") : selected;
    return text.replace(u'*', u'x');
}

// Collects the members from the launcher record, the login, the chosen resolution and the server
// id. The order of the first put for each name is the order in the file, so moving a line here
// moves its member in the output.
QString GameEnvironmentJson(const config::TExecutableStructure& record,
                            const EnvironmentLogin& login,
                            const QString& selectedResolution,
                            int32_t serverId) {
    CompactJsonObject json;
    json.put(QStringLiteral("channel"), record.nGMChannel);
    json.put(QStringLiteral("gm"), record.nGMNum);
    json.put(QStringLiteral("resolution"), EnvironmentResolution(selectedResolution));
    json.put(QStringLiteral("serverId"), serverId);
    json.put(QStringLiteral("oper_mode"), 1);
    json.put(QStringLiteral("modlist"), record.sGameAddress);
    json.put(QStringLiteral("signkey"), record.sSignKey);
    json.put(QStringLiteral("user_name"), login.user_name);
    json.put(QStringLiteral("small_user_name"), login.small_user_name);
    json.put(QStringLiteral("user_id"), login.user_id);
    json.put(QStringLiteral("original_user_id"), login.original_user_id);
    json.put(QStringLiteral("token"), login.token);
    json.put(QStringLiteral("juhe_small_id"), login.small_id);
    json.put(QStringLiteral("ext_uid"), login.ext_uid);
    // The same name as the line above on purpose of replacement: a non-empty uid takes over the
    // value of ext_uid at its existing position, and an empty one leaves login.ext_uid there.
    // Swapping the two lines would let login.ext_uid win in every case.
    json.putIfNotEmpty(QStringLiteral("ext_uid"), login.uid);
    json.put(QStringLiteral("juhe_subject"), record.sSubject);
    json.put(QStringLiteral("juhe_game_id"), record.sGameId);
    json.put(QStringLiteral("juhe_agent_id"), record.sAgentId);
    json.put(QStringLiteral("juhe_place_id"), record.sPlaceId);
    json.put(QStringLiteral("juhe_game_name"), QStringLiteral("Hello"));
    // put, unlike putIfNotEmpty, keeps empty texts, so this member is present as "modID":"".
    json.put(QStringLiteral("modID"), QString());
    json.put(QStringLiteral("subModID"), QString());
    json.put(QStringLiteral("PCPlatform"), QStringLiteral("1"));
    // The same value as juhe_place_id above, written under a second name; a change to one normally
    // concerns both.
    json.put(QStringLiteral("place_id"), record.sPlaceId);
    json.put(QStringLiteral("promote_id"), record.sPromoteId);
    json.put(QStringLiteral("ext_token"), login.ext_token);
    // The three sdk members are left out altogether when empty, so the reader sees a missing name
    // and not an empty text.
    json.putIfNotEmpty(QStringLiteral("sdkAppid"), record.sSdkAppId);
    json.putIfNotEmpty(QStringLiteral("sdkAppkey"), record.sSdkAppKey);
    json.putIfNotEmpty(QStringLiteral("sdkChannel"), record.sSdkChannel);
    // The reserved members (CloseGameID, baseUrl, param1..5, yx_extend, the QQ game group) have no value in the
    // launcher, so they are never written.
    return json.text();
}

// The short form, which needs no login, resolution or server. Its three members carry the same
// names and values as in GameEnvironmentJson.
QString InstallEnvironmentJson(const config::TExecutableStructure& record) {
    CompactJsonObject json;
    json.put(QStringLiteral("channel"), record.nGMChannel);
    json.put(QStringLiteral("gm"), record.nGMNum);
    json.put(QStringLiteral("oper_mode"), 1);
    return json.text();
}

// Prepares the path, makes sure a file exists there, then builds the JSON and passes it with the
// marker and key to WriteProtectedFile. The result is false when the file cannot be created, and
// otherwise whatever that call returns.
bool WriteGameEnvironment(const QString& clientFolder,
                          const QString& clientType,
                          const config::TExecutableStructure& record,
                          const EnvironmentLogin& login,
                          const QString& selectedResolution,
                          int32_t serverId,
                          const EnvironmentKeys& keys) {
    const QString path = preparedEnvironmentPath(clientFolder, clientType);
    if (!QFileInfo::exists(path)) {
        // Opening for writing creates an empty file. The object goes out of scope at the end of
        // the block, which closes the file before it is written again below.
        QFile created(path);
        created.open(QIODevice::WriteOnly);
    }
    // This second test stands in for the result of open(): if the client folder is missing or not
    // writable, no file has appeared and the function ends before any JSON is built.
    if (!QFileInfo::exists(path))
        return false;
    const QString json = GameEnvironmentJson(record, login, selectedResolution, serverId);
    return common::WriteProtectedFile(path, json, keys.marker, keys.key);
}

// Writes the short form over an environment file that is already there. Unlike
// WriteGameEnvironment it does not create the file, although for "kv25D" preparing the path still
// creates the folder.
bool WriteInstallEnvironment(const QString& clientFolder,
                             const QString& clientType,
                             const config::TExecutableStructure& record,
                             const EnvironmentKeys& keys) {
    const QString path = preparedEnvironmentPath(clientFolder, clientType);
    // No file means nothing to fill in, and the caller gets false, the same value as for a failed
    // write.
    if (!QFileInfo::exists(path))
        return false;
    return common::WriteProtectedFile(path, InstallEnvironmentJson(record), keys.marker, keys.key);
}

}  // namespace oru::launch
