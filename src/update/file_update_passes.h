// The file update passes of the start-up: the system files, then the background files of the server information,
// each run by an update manager, with its status texts and the moves of the progress bars as signals; and the
// registry of the download-if-needed files.
#pragma once

#include <QObject>
#include <QString>

#include "common/message_type.h"
#include "config/site_settings.h"
#include "directory/update_item.h"
#include "update/t_file_down_manager.h"

namespace oru::directory {
class TServerInfo;
}

namespace oru::update {

class TUpdateManager;

class FileUpdatePasses : public QObject {
    Q_OBJECT
public:
    explicit FileUpdatePasses(config::UpdateSettings settings, QObject* parent = nullptr);
    ~FileUpdatePasses() override;

    // Registers every enabled download-if-needed item, in list order; a name registered before keeps its entry.
    void RegisterDownIfNeedItems(const directory::TServerInfo& info);
    const TFileDownManager& FileDownManager() const { return m_fileDownManager; }

    // True when the pass ran to its end; false when an error escaped it or it was cancelled.
    bool UpdateSysFiles(directory::TServerInfo& info, const QString& homeFolder, const QString& rarLibraryFile);
    bool UpdateBgFiles(directory::TServerInfo& info, const QString& homeFolder, const QString& rarLibraryFile);
    // Stops the running pass: its current download fails and no further item starts.
    void cancel();

signals:
    void status(oru::TMessageType type, const QString& text);
    // Every overall bar runs from 0 to `items` (disabled items counted).
    void passStarted(qint64 items);
    void fileStarted();
    void fileFinished();
    void progress(qint64 maximum, qint64 position);
    void itemStarted(qint64 size);
    void itemFinished();

private:
    bool runPass(directory::TutDownType pass,
                 directory::TServerInfo& info,
                 const QString& homeFolder,
                 const QString& rarLibraryFile,
                 const QString& doneText);

    config::UpdateSettings m_settings;
    TFileDownManager m_fileDownManager;
    TUpdateManager* m_running = nullptr;
    bool m_cancelled = false;
};

}  // namespace oru::update
