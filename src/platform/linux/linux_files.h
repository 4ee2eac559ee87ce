// Files on Linux: no drive letters (relocation never applies), POSIX sh scripts, the temporary folder, and desktop
// shortcuts as .desktop files in the desktop folder of the XDG user folders.
#pragma once

#include "platform/files.h"

namespace oru::platform {

class LinuxFiles : public Files {
public:
    QString systemFolder() const override;
    bool isFixedDrive(const QString& root) const override;
    bool makePath(const QString& folder) override;
    bool copyFile(const QString& from, const QString& to) override;
    bool writeScript(const QString& path, const QStringList& lines) override;
    QString scriptSuffix() const override;
    QString tempPath() const override;
    QString newGuidText() override;
    void notifyAssociationsChanged() override;
    // Writes <desktop>/<title>.desktop; a title that cannot be a file name gets no shortcut.
    bool CreateDesktopShortcut(const QString& target, const QString& title) override;

    // The user's desktop folder: XDG_DESKTOP_DIR of user-dirs.dirs, else ~/Desktop.
    static QString desktopFolder();
};

}  // namespace oru::platform
