// The installer thread: checks the resource server for the client package, a patch or the first-aid package,
// downloads and unpacks them, then rewrites the client's environment file, step by step through the shared state.
#pragma once

#include <QByteArray>
#include <QString>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "update/installer_state.h"
#include "update/t_down_load_file.h"

namespace oru::update {

// Where a run works, copied when it starts.
struct InstallerPlace {
    QString clientFolder;      // with a trailing separator
    QString clientExecutable;  // "hyOru3D.exe" or "Game.exe"
    bool client25D = false;
    QString launcherFolder;  // with a trailing separator
    QString baseUrl;         // the mod list's "winURL": file names are appended to it
    QString resVer;          // appended to package names in normal mode
    bool is64 = true;        // picks the first-aid names
};

// What the run calls outside the update subsystem.
struct InstallerHooks {
    Unzipper unzip;
    std::function<void(const QString& folder)> modifyExeFileName;
    std::function<void()> writeInstallEnvironment;
    // First-aid mode: save the launcher's own first-aid package; then start the tool from the unpacked folder.
    std::function<bool()> put360File;
    std::function<void()> findAndStart360;
};

class TDownLoads : public QThread {
    Q_OBJECT
public:
    // `state` must outlive the thread. repair: add the full package even when the client executable is there.
    TDownLoads(InstallerState& state,
               InstallerPlace place,
               InstallerHooks hooks,
               bool repair,
               bool bo360,
               QObject* parent = nullptr);
    // Stops the transfers and waits for the thread; frees every item.
    ~TDownLoads() override;

    // Asks every item's transfer to end; safe from any thread.
    void Stop();
    // The number of items; read by the timer once the check step has filled the list.
    int Count() const { return m_count; }
    // FConfigFileList: it stays empty.
    int ConfigFileCount() const { return 0; }

protected:
    void run() override;

private:
    void runStep(InstallerStep step);
    void GetUpgrade();
    void GetUpgrade360();
    void DownLoadAll();
    void StartInOne();

    TDownLoadFile* addZipItem(const QString& name, const QString& fullName, const QString& url, const QString& folder);
    // A plain GET of a small text; std::nullopt on any failure.
    std::optional<QByteArray> fetch(const QString& url);
    // One log line when the mod list gave no address to fetch from: the run goes on and requests nothing.
    void reportMissingAddress() const;
    // The version decision of both modes: a newer remote version leaves its file pending until its package is in.
    bool needsUpdate(const QByteArray& body, const QString& localFile);
    TDownLoadFile::Tools tools() const;

    InstallerState& m_state;
    InstallerPlace m_place;
    InstallerHooks m_hooks;
    bool m_repair;
    bool m_bo360;
    std::vector<std::unique_ptr<TDownLoadFile>> m_fileList;
    std::atomic<int> m_count{0};
    std::atomic<bool> m_stopped{false};

    // The fetched version file, written as the local one only once the package it announces is installed.
    QByteArray m_pendingVersion;
    QString m_pendingVersionFile;
    const TDownLoadFile* m_pendingItem = nullptr;
};

// Writes a version file (bytes as fetched) by a temporary name and rename; false when it cannot.
bool WriteVersionFile(const QString& path, const QByteArray& bytes);

}  // namespace oru::update
