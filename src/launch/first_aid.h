// The first-aid tool: its package saved from the launcher's appended data, and the search that starts it.
#pragma once

#include <QString>
#include <functional>

namespace oru::launch {

// "360compkill_64.zip" / "360compkill_32.zip".
QString FirstAidPackageName(bool is64);
// "360compkill_64" / "360compkill_32": the folder the package is unpacked into, in the launcher folder.
QString FirstAidFolderName(bool is64);

// Saves the embedded first-aid package into launcherFolder (with a trailing separator): the 64-bit one when is64
// and it is there, otherwise the 32-bit one. False when the chosen package is absent or cannot be saved.
bool Put360File(const QString& launcherPath, const QString& launcherFolder, bool is64);

// Looks for "SuperKillller.exe" (any case) below folder, sub-folders first; each folder level hands at most one
// match to start(program, its folder) and then stops enumerating. Symbolic links to folders are not followed.
void SearchFirstAidTool(const QString& folder,
                        const std::function<void(const QString& program, const QString& workingFolder)>& start);

// The message of a tool that could not be started.
QString FirstAidFailedText(int errorCode);

}  // namespace oru::launch
