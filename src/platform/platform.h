// What the launcher needs of the operating system, in the launcher's own terms; one real implementation per system.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <functional>

namespace oru::platform {

struct DisplayMode {
    int width = 0;
    int height = 0;
    int bitsPerPixel = 0;
    bool operator==(const DisplayMode&) const = default;
};

enum class StartResult { Started, NotFound, Failed };

class Platform {
public:
    virtual ~Platform() = default;

    // Single instance per title. Takes the title's instance lock for the rest of the process; false when another
    // launcher with this title holds it. Also starts listening for activation requests of later starts.
    virtual bool acquireInstance(const QString& title) = 0;
    // Asks every running launcher, of any title, to raise its splash window.
    virtual void activateRunningLaunchers() = 0;
    // Called on the window thread when another start asks this launcher to come forward.
    virtual void setActivationHandler(std::function<void()> handler) = 0;

    // The system folder ("C:\Windows\system32" on Windows); empty where there are no drive letters.
    virtual QString systemFolder() const = 0;
    // True when root ("D:/") is a fixed disk.
    virtual bool isFixedDrive(const QString& root) const = 0;
    virtual bool makePath(const QString& folder) = 0;
    // Copies a file, replacing an existing target.
    virtual bool copyFile(const QString& from, const QString& to) = 0;
    // Writes a script in the system's own form: ANSI code page, one command per line with the system's line ends.
    virtual bool writeScript(const QString& path, const QStringList& lines) = 0;
    // Starts a script hidden, at idle priority, without inherited handles; the result is not awaited.
    virtual bool startScript(const QString& path, const QString& workingFolder) = 0;
    // The extension of scripts written by writeScript, with its dot.
    virtual QString scriptSuffix() const = 0;
    // Tells the desktop shell that file associations changed.
    virtual void notifyAssociationsChanged() = 0;

    // Bits per pixel of the primary display (24-bit visuals count as 32); 0 when it cannot be read.
    virtual int colourDepth() const = 0;
    // Switches the primary display to bitsPerPixel for this session; 0 on success, else the system's failure code.
    virtual int setColourDepth(int bitsPerPixel) = 0;
    // The display modes of the default display, in the system's order.
    virtual QList<DisplayMode> displayModes() const = 0;

    // The user's temporary folder, ending with a path separator.
    virtual QString tempPath() const = 0;
    // A new GUID as 32 upper-case hexadecimal digits.
    virtual QString newGuidText() = 0;
    // Milliseconds on a 32-bit steady clock that wraps like the Windows tick count.
    virtual uint32_t tickCount() = 0;

    // The command the system runs to open web addresses, in the form `"<browser path>" <arguments>`; empty when
    // no browser is registered.
    virtual QString browserCommand() const = 0;
    // Opens an address or file with the system's default handler.
    virtual bool openWithDefaultHandler(const QString& target) = 0;
    // True while the process with this id runs (game processes the launcher started).
    virtual bool isProcessRunning(qint64 processId) const = 0;
    // Starts a program detached; a Windows ".exe" goes through the site's exe runner on other systems.
    virtual StartResult startProcess(const QString& program,
                                     const QStringList& arguments,
                                     const QString& workingFolder = QString()) = 0;
};

}  // namespace oru::platform
