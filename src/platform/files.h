// Drives, folders, files and scripts, temporary names, and what the desktop shell keeps (shortcuts).
#pragma once

#include <QString>
#include <QStringList>

namespace oru::platform {

class Files {
public:
    virtual ~Files() = default;

    // The system folder ("C:\Windows\system32" on Windows); empty where there are no drive letters.
    virtual QString systemFolder() const = 0;
    // True when root ("D:/") is a fixed disk.
    virtual bool isFixedDrive(const QString& root) const = 0;
    virtual bool makePath(const QString& folder) = 0;
    // Copies a file, replacing an existing target.
    virtual bool copyFile(const QString& from, const QString& to) = 0;
    // Writes a script in the system's own form: ANSI code page, one command per line with the system's line ends.
    virtual bool writeScript(const QString& path, const QStringList& lines) = 0;
    // The extension of scripts written by writeScript, with its dot.
    virtual QString scriptSuffix() const = 0;

    // The user's temporary folder, ending with a path separator.
    virtual QString tempPath() const = 0;
    // A new GUID as 32 upper-case hexadecimal digits.
    virtual QString newGuidText() = 0;

    // Tells the desktop shell that file associations changed.
    virtual void notifyAssociationsChanged() = 0;
    // Puts a shortcut named `title` that starts `target` on the user's desktop, unless one with that name is there
    // already (it is left as it is, wherever it points). True when the desktop has such a shortcut afterwards.
    virtual bool CreateDesktopShortcut(const QString& target, const QString& title) = 0;
};

}  // namespace oru::platform
