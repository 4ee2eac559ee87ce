// A platform for tests: answers come from public fields, every effect is recorded.
#pragma once

#include <QMap>
#include <QSet>

#include "platform/platform.h"

namespace oru::platform {

class FakePlatform : public Platform {
public:
    struct StartedProcess {
        QString program;
        QStringList arguments;
        QString workingFolder;
    };
    struct StartedScript {
        QString path;
        QString workingFolder;
    };
    struct Shortcut {
        QString target;
        QString title;
        bool operator==(const Shortcut&) const = default;
    };

    // Answers.
    QSet<QString> runningTitles;  // titles whose instance lock is held by another launcher
    int depth = 32;
    int depthChangeResult = 0;
    QList<DisplayMode> modes;
    QString system;             // systemFolder()
    QSet<QString> fixedDrives;  // roots such as "D:/"
    bool copySucceeds = true;
    QString temp = QStringLiteral("/tmp/");
    QString guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    bool shortcutSucceeds = true;
    QSet<QString> existingPrograms;  // programs startProcess finds; others report NotFound
    bool scriptStartSucceeds = true;
    QSet<qint64> runningProcessIds;
    qint64 nextProcessId = 4242;  // the id the next started process gets
    QString browser;
    bool defaultHandlerSucceeds = true;
    uint32_t tick = 0;

    // Records.
    QStringList acquiredTitles;
    int activationRequests = 0;
    std::function<void()> activationHandler;
    QList<int> depthChanges;
    QStringList madePaths;
    QList<QPair<QString, QString>> copies;
    QMap<QString, QStringList> scripts;
    int associationNotifications = 0;
    QList<Shortcut> desktopShortcuts;  // the shortcuts on the desktop, in the order they were made
    QList<StartedProcess> startedProcesses;
    QList<StartedScript> startedScripts;
    QStringList openedWithDefaultHandler;

    // Instances
    bool acquireInstance(const QString& title) override;
    void activateRunningLaunchers() override;
    void setActivationHandler(std::function<void()> handler) override;
    // Displays
    int colourDepth() const override;
    int setColourDepth(int bitsPerPixel) override;
    QList<DisplayMode> displayModes() const override;
    // Files
    QString systemFolder() const override;
    bool isFixedDrive(const QString& root) const override;
    bool makePath(const QString& folder) override;
    bool copyFile(const QString& from, const QString& to) override;
    bool writeScript(const QString& path, const QStringList& lines) override;
    QString scriptSuffix() const override;
    QString tempPath() const override;
    QString newGuidText() override;
    void notifyAssociationsChanged() override;
    // A title already on the desktop keeps its shortcut.
    bool CreateDesktopShortcut(const QString& target, const QString& title) override;
    // Processes
    StartResult startProcess(const QString& program,
                             const QStringList& arguments,
                             const QString& workingFolder = QString(),
                             qint64* processId = nullptr) override;
    bool startScript(const QString& path, const QString& workingFolder) override;
    bool isProcessRunning(qint64 processId) const override;
    QString browserCommand() const override;
    bool openWithDefaultHandler(const QString& target) override;
    // Clock
    uint32_t tickCount() override;
};

}  // namespace oru::platform
