// The real platform layer on Linux desktops: the Linux implementation of each focused interface, in one object for
// the code that takes the whole platform.
#pragma once

#include "config/site_settings.h"
#include "platform/linux/linux_displays.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_instances.h"
#include "platform/linux/linux_processes.h"
#include "platform/platform.h"

namespace oru::platform {

// Forwards the calls of the platform interface to four member objects it owns by value, so code
// holding a Platform reaches instances, displays, files and processes through one object. The
// forwards add no checks, locking or state; results and failure values are the members' own. What
// lasts between calls lies in the members: m_instances keeps the title lock and activation socket
// that acquireInstance() sets up, and m_processes the settings given at construction. tickCount()
// alone is defined out of line and uses no member.
class LinuxPlatform : public Platform {
public:
    // The platform section names the runner of Windows programs. runtimeFolder holds the instance locks and the
    // activation sockets; empty means the user's runtime folder.
    explicit LinuxPlatform(config::PlatformSettings settings, const QString& runtimeFolder = QString());

    bool acquireInstance(const QString& title) override { return m_instances.acquireInstance(title); }
    void activateRunningLaunchers() override { m_instances.activateRunningLaunchers(); }
    // The handler may be set before or after acquireInstance(): m_instances looks it up when a
    // request arrives, and a request that comes while none is set is dropped.
    void setActivationHandler(std::function<void()> handler) override {
        m_instances.setActivationHandler(std::move(handler));
    }

    int colourDepth() const override { return m_displays.colourDepth(); }
    int setColourDepth(int bitsPerPixel) override { return m_displays.setColourDepth(bitsPerPixel); }
    QList<DisplayMode> displayModes() const override { return m_displays.displayModes(); }

    QString systemFolder() const override { return m_files.systemFolder(); }
    bool isFixedDrive(const QString& root) const override { return m_files.isFixedDrive(root); }
    bool makePath(const QString& folder) override { return m_files.makePath(folder); }
    bool copyFile(const QString& from, const QString& to) override { return m_files.copyFile(from, to); }
    bool writeScript(const QString& path, const QStringList& lines) override {
        return m_files.writeScript(path, lines);
    }
    QString scriptSuffix() const override { return m_files.scriptSuffix(); }
    QString tempPath() const override { return m_files.tempPath(); }
    QString newGuidText() override { return m_files.newGuidText(); }
    void notifyAssociationsChanged() override { m_files.notifyAssociationsChanged(); }
    bool CreateDesktopShortcut(const QString& target, const QString& title) override {
        return m_files.CreateDesktopShortcut(target, title);
    }

    StartResult startProcess(const QString& program,
                             const QStringList& arguments,
                             const QString& workingFolder = QString(),
                             qint64* processId = nullptr) override {
        // For a Windows program started through the runner, processId receives the runner's
        // process id.
        return m_processes.startProcess(program, arguments, workingFolder, processId);
    }
    bool startScript(const QString& path, const QString& workingFolder) override {
        return m_processes.startScript(path, workingFolder);
    }
    bool isProcessRunning(qint64 processId) const override { return m_processes.isProcessRunning(processId); }
    QString browserCommand() const override { return m_processes.browserCommand(); }
    bool openWithDefaultHandler(const QString& target) override { return m_processes.openWithDefaultHandler(target); }

    uint32_t tickCount() override;

private:
    // Members are destroyed in reverse order, so m_instances goes last and a held title stays
    // locked until the other three are gone. Being a QObject, it also makes this class
    // non-copyable.
    LinuxInstances m_instances;
    LinuxDisplays m_displays;
    LinuxFiles m_files;
    LinuxProcesses m_processes;
};

}  // namespace oru::platform
