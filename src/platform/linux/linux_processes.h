// Processes on Linux: QProcess::startDetached, Windows programs through the site's exe runner, the browser from the
// XDG default http handler, and /proc for processes the launcher started.
#pragma once

#include "config/site_settings.h"
#include "platform/processes.h"

namespace oru::platform {

class LinuxProcesses : public Processes {
public:
    // The platform section names the runner of Windows programs (empty: wine when found).
    explicit LinuxProcesses(config::PlatformSettings settings);

    StartResult startProcess(const QString& program,
                             const QStringList& arguments,
                             const QString& workingFolder = QString(),
                             qint64* processId = nullptr) override;
    bool startScript(const QString& path, const QString& workingFolder) override;
    bool isProcessRunning(qint64 processId) const override;
    QString browserCommand() const override;
    bool openWithDefaultHandler(const QString& target) override;

private:
    config::PlatformSettings m_settings;
};

}  // namespace oru::platform
