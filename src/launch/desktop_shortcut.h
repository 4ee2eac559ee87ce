// The launcher's desktop shortcut on Linux: a desktop entry file named after the title.
#pragma once

#include <QString>

namespace oru::launch {

// The text of a desktop entry that starts target (in its own folder) under the given title.
QString DesktopEntryText(const QString& target, const QString& title, const QString& icon);

// Writes desktopFolder/<title>.desktop unless a file of that name exists (even one that points elsewhere).
// True when a shortcut was written; failures are for the caller to ignore.
bool CreateDesktopShortcut(const QString& desktopFolder,
                           const QString& target,
                           const QString& title,
                           const QString& icon);

}  // namespace oru::launch
