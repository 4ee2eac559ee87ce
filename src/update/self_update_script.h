// The script that replaces the launcher after it has ended: it waits for the old process, keeps a copy of the old
// files as "<name>.old", renames the new ones over them, removes the temporaries, starts the new launcher, and puts
// the old files back when the new launcher is missing, not executable or cannot be started.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::platform {
class Files;
class Processes;
}  // namespace oru::platform

namespace oru::update {

struct SelfUpdateScript {
    qint64 processId = 0;   // the running launcher, waited for
    QString exe;            // the running launcher's full path
    QString old;            // home folder + the running launcher's file name
    QString newLauncher;    // home folder + the new launcher's file name
    QStringList targets;    // where each source goes, in order
    QStringList sources;    // the downloaded (or extracted) files
    QString extractFolder;  // removed at the end unless it is the temporary folder itself
    QString tempFolder;

    // The script's commands (POSIX sh), without the first "#!" line.
    QStringList lines() const;
};

// Writes the script into the temporary folder under a new GUID name and starts it detached at idle priority in
// `workingFolder`. True when it started; *scriptPath receives its path either way.
bool WriteSelfUpdateBatch(platform::Files& files,
                          platform::Processes& processes,
                          const SelfUpdateScript& script,
                          const QString& workingFolder,
                          QString* scriptPath = nullptr);

// What a script killed half way leaves beside the launcher: the ".old" copy and the ".part" name the new launcher
// goes in through. The launcher itself is whole either way (the new one is renamed over it), so a start removes them.
void RemoveInterruptedReplacement(const QString& launcherPath);

// A path or word as one sh word in single quotes.
QString ShellQuoted(const QString& text);

}  // namespace oru::update
