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

    // Answers.
    QSet<QString> runningTitles;  // titles whose instance lock is held by another launcher
    QString system;               // systemFolder()
    QSet<QString> fixedDrives;    // roots such as "D:/"
    bool copySucceeds = true;
    bool scriptStartSucceeds = true;
    int depth = 32;
    int depthChangeResult = 0;
    QList<DisplayMode> modes;
    QString temp = QStringLiteral("/tmp/");
    QString guid = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");
    uint32_t tick = 0;
    QString browser;
    QSet<QString> existingPrograms;  // programs startProcess finds; others report NotFound
    bool defaultHandlerSucceeds = true;
    QSet<qint64> runningProcessIds;

    // Records.
    QStringList acquiredTitles;
    int activationRequests = 0;
    QStringList madePaths;
    QList<QPair<QString, QString>> copies;
    QMap<QString, QStringList> scripts;
    QList<StartedScript> startedScripts;
    int associationNotifications = 0;
    QList<int> depthChanges;
    QList<StartedProcess> startedProcesses;
    QStringList openedWithDefaultHandler;
    std::function<void()> activationHandler;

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
};

}  // namespace oru::platform
