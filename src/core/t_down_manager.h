// The client package installer's window-thread side: opens the installer thread in the normal or first-aid mode and
// shows its progress every 30 ms through the installer signals; one instance for the whole run.
#pragma once

#include <QString>
#include <QTimer>
#include <functional>
#include <memory>

#include "core/client_installer.h"
#include "launch/game_environment.h"
#include "update/installer_state.h"
#include "update/package_unzip.h"
#include "update/t_down_loads.h"

namespace oru::core {

// The mod list's resource addresses when a run opens.
struct ResourceAddress {
    QString baseUrl;  // "winURL"
    QString resVer;
};

struct InstallerSetup {
    // Read when a run opens (the directory documents are in by then).
    std::function<ResourceAddress()> resources;
    update::Unzipper unzip;
    // The file-name repair after an unpack (folder, the record's sAppName); it never runs for "kv25D".
    std::function<void(const QString& folder, const QString& appName)> modifyExeFileName;
    launch::EnvironmentKeys envKeys;
    // Starts the first-aid tool on the installer thread; the text of a failure's message box, or empty.
    std::function<QString(const QString& launcherFolder, bool is64)> findAndStart360;
    bool is64 = true;  // IsWindows64
};

class TDownManager : public IClientInstaller {
    Q_OBJECT
public:
    explicit TDownManager(InstallerSetup setup, QObject* parent = nullptr);
    // Stops the transfers and waits for the thread.
    ~TDownManager() override;

    void DoHttp(const LaunchContext& launch) override { OpenDown(launch, false); }
    void RepairClient(const LaunchContext& launch) override { OpenDown(launch, false); }
    void Start360(const LaunchContext& launch) override { OpenDown(launch, true); }
    void cancel() override;

    void OpenDown(const LaunchContext& launch, bool bo360);
    // The 30 ms tick (public so tests can drive it).
    void OnTimer();

    bool isRunning() const { return m_thread != nullptr; }
    QTimer& timer() { return m_timer; }
    const update::InstallerState& state() const { return m_state; }

private:
    update::InstallerHooks hooksFor(const LaunchContext& launch);

    InstallerSetup m_setup;
    update::InstallerState m_state;
    QTimer m_timer;
    std::unique_ptr<update::TDownLoads> m_thread;
};

}  // namespace oru::core
