// Single instance per title on Linux: a lock file per title in the runtime folder, and a local socket per running
// launcher in a shared folder, which a later start uses to ask every launcher to come forward.
#pragma once

#include <QObject>

#include "platform/instances.h"

class QLocalServer;

namespace oru::platform {

class LinuxInstances : public QObject, public Instances {
    Q_OBJECT
public:
    // runtimeFolder holds the instance locks and the activation sockets; empty means the user's runtime folder.
    explicit LinuxInstances(const QString& runtimeFolder = QString(), QObject* parent = nullptr);
    ~LinuxInstances() override;

    bool acquireInstance(const QString& title) override;
    void activateRunningLaunchers() override;
    void setActivationHandler(std::function<void()> handler) override;

    // Where the activation sockets of running launchers live (one per process, named by process id).
    QString instancesFolder() const;
    // The lock file that marks a running launcher of this title.
    QString lockFilePath(const QString& title) const;

private:
    void onActivationConnection();
    // Removes the activation sockets whose launcher process has ended (killed launchers leave theirs behind).
    void removeDeadSockets() const;

    QString m_runtimeFolder;
    // An flock(2)-locked descriptor of the title's lock file, held while the launcher runs: the kernel lets go of it
    // when the process ends however it ends, so no content of the file can keep a title locked.
    int m_lockFd = -1;
    QLocalServer* m_server = nullptr;
    std::function<void()> m_activationHandler;
};

}  // namespace oru::platform
