// Client folder decisions over plain files and an injected registry.
#include "launch/client_folder.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <filesystem>

#include "launch/client_type.h"
#include "launch/file_list.h"
#include "launch/version_text.h"
#include "platform/version_resources.h"

namespace oru::launch {

namespace {

// Settles which folder holds the game client and keeps two files in it up to date.
// ResolveClientFolder picks the folder; PlaceLauncherCopy and RepairClientExecutable replace files
// through copyOver, which leaves the old target in place when a copy or rename fails. File names
// are appended straight to folder texts, so the folders passed in must already end with a
// separator.
QString withSeparator(const QString& folder) {
    return folder.isEmpty() || folder.endsWith(u'/') ? folder : folder + u'/';
}

// Replaces target by a copy of source through a temporary name, so a half-copied file never takes its place.
bool copyOver(const QString& source, const QString& target) {
    const QString temporary = target + QStringLiteral(".oru-part");
    // QFile::copy refuses to overwrite, so a part file left by an interrupted run would block
    // later copies.
    QFile::remove(temporary);
    if (!QFile::copy(source, temporary))
        return false;
    std::error_code error;
    // This rename replaces an existing target, which QFile::rename would refuse to do. The
    // temporary file lies beside the target, so no move between folders is involved.
    std::filesystem::rename(QFile::encodeName(temporary).toStdString(), QFile::encodeName(target).toStdString(), error);
    if (error) {
        QFile::remove(temporary);
        return false;
    }
    return true;
}

}  // namespace

ClientFolderChoice ResolveClientFolder(const QString& launcherFolder,
                                       const QString& clientType,
                                       int channel,
                                       platform::IMachineRegistry& registry) {
    // Tested before the registry is touched: a launcher that sits inside a client folder neither
    // reads nor writes the stored path.
    if (IsClientFolder(launcherFolder, clientType))
        return {launcherFolder, true};
    const QString valueName = QStringLiteral("Path%1").arg(channel);
    QString folder;
    registry.ReadMachineRegistryValue(platform::IMachineRegistry::Text, QString::fromLatin1(kClientPathKey), valueName,
                                      folder);
    // Paths are formed by concatenation, so a folder written by hand without its separator gets one.
    folder = withSeparator(folder);
    // A stored folder that has been deleted or is a plain file is treated like a missing value,
    // and the default below overwrites it.
    if (folder.isEmpty() || !QFileInfo(folder).isDir()) {
        // With launcher folder "/opt/l/" and channel 3 this is "/opt/l/GameClient3/".
        folder = launcherFolder + QStringLiteral("GameClient%1/").arg(channel);
        QDir().mkpath(folder);
        registry.WriteMachineRegistryValue(platform::IMachineRegistry::Text, QString::fromLatin1(kClientPathKey),
                                           valueName, folder);
    }
    return {folder, false};
}

void PlaceLauncherCopy(const QString& launcherPath, const QString& launcherVersion, const QString& copyPath) {
    if (QFileInfo::exists(copyPath)) {
        const platform::VersionTexts copy = platform::ReadVersionTexts(copyPath);
        const bool isLauncher = copy.description == QString::fromUtf8(kLauncherDescription);
        // Any comparison result but 1 keeps the present copy. A file with another description is
        // replaced whatever its version.
        if (isLauncher && CompareVersionText(launcherVersion, copy.version) != 1)
            return;
    }
    copyOver(launcherPath, copyPath);
}

QString RepairClientExecutable(const QString& clientFolder, const QString& clientType) {
    const QString executable = clientFolder + ClientExecutableName(clientType);
    const QString module = QString::fromLatin1(kGameModuleDescription);
    if (QFileInfo::exists(executable) && platform::GetFileDescription(executable) == module)
        return {};
    QStringList candidates;
    // The list can include the executable rejected above, but it fails the same description test
    // again and so is not copied onto itself.
    ListFiles(candidates, clientFolder + QStringLiteral("*.exe"));
    for (const QString& candidate : candidates) {
        if (platform::GetFileDescription(candidate) == module) {
            copyOver(candidate, executable);
            return candidate;
        }
    }
    // An intact executable also returns an empty text, so the caller cannot tell "nothing to
    // repair" from "no replacement found".
    return {};
}

}  // namespace oru::launch
