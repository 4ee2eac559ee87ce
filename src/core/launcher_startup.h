// The process-wide steps of start-up that run before the controller: single instance, relocation off the system
// drive, colour depth check.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

namespace oru::platform {
class Platform;
}

namespace oru::core {

// Takes the title's instance lock; when another launcher with this title runs, asks every running launcher to raise
// its splash window and returns false (the caller ends without a window).
bool EnsureSingleInstance(platform::Platform& platform, const QString& title);

// The lines of the relaunch script: wait for the old file to disappear (unless it lies in the temporary folder), then
// start the copy.
QStringList RelaunchScriptLines(const QString& oldPath, const QString& newPath, const QString& tempPath);

// Copies a launcher started from the system drive to <other fixed drive>/Raru2/ and starts the relaunch script.
// True when it did; the caller then minimises and requests the end of the application. Never applies on systems
// without drive letters.
bool RelocateOffSystemDrive(platform::Platform& platform, const QString& launcherPath);

// Switches a display that is not at 32 bits per pixel; the message to show when the switch was refused.
std::optional<QString> CheckColourDepth(platform::Platform& platform);

}  // namespace oru::core
