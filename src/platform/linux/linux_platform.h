// The real platform layer on Linux desktops: lock files and local sockets for single instance, QScreen and XRandR for
// the display, XDG for the browser, QProcess for process start.
#pragma once

#include <QLockFile>
#include <QObject>
#include <memory>

#include "platform/platform.h"

class QLocalServer;

namespace oru::platform {

class LinuxPlatform : public QObject, public Platform {
    Q_OBJECT
public:
    // runtimeFolder holds the instance locks and the activation sockets; empty means the user's runtime folder.
    explicit LinuxPlatform(const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~LinuxPlatform() override;

    bool acquireInstance(const QString& title) override;
    void activateRunningLaunchers() override;
    void setActivationHandler(std::function<void()> handler) override;

    QString systemFolder() const override;
    bool isFixedDrive(const QString& root) const override;
    bool makePath(const QString& folder) override;
    bool copyFile(const QString& from, const QString& to) override;
    bool writeScript(const QString& path, const QStringList& lines) override;
    bool startScript(const QString& path, const QString& workingFolder) override;
    QString scriptSuffix() const override;
    void notifyAssociationsChanged() override;

    int colourDepth() const override;
    int setColourDepth(int bitsPerPixel) override;
    QList<DisplayMode> displayModes() const override;

    QString tempPath() const override;
    QString newGuidText() override;
    uint32_t tickCount() override;

    QString browserCommand() const override;
    bool openWithDefaultHandler(const QString& target) override;
    bool isProcessRunning(qint64 processId) const override;
    StartResult startProcess(const QString& program,
                             const QStringList& arguments,
                             const QString& workingFolder = QString()) override;

    // Where the activation sockets of running launchers live (one per process, named by process id).
    QString instancesFolder() const;
    // The lock file that marks a running launcher of this title.
    QString lockFilePath(const QString& title) const;

    // The failure code reported for a colour depth change, which X11 cannot make at run time.
    static constexpr int kDepthChangeFailed = -1;

private:
    void onActivationConnection();

    QString m_runtimeFolder;
    std::unique_ptr<QLockFile> m_lock;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activationHandler;
};

}  // namespace oru::platform
