// Runs the download tools for every enabled update item of one pass, in list order, and forwards their events.
// Runs on the calling thread; the signals are emitted during DownloadBy.
#pragma once

#include <QObject>
#include <QString>
#include <memory>

#include "config/site_settings.h"
#include "directory/update_item.h"

namespace oru::directory {
class TServerInfo;
}

namespace oru::update {

class TUpdateTool;

class TUpdateManager : public QObject {
    Q_OBJECT

public:
    // Bound to `serverInfo` (not owned); `settings` gives the album and 360 service origins.
    TUpdateManager(directory::TServerInfo* serverInfo, config::UpdateSettings settings, QObject* parent = nullptr);
    ~TUpdateManager() override;

    // Runs every enabled item whose pass is `downType`. An error of one item ends that item only. Called again while
    // a pass runs (from one of its signals), it does nothing.
    void DownloadBy(directory::TutDownType downType);
    // Stops the running pass: the current download fails and no further item starts.
    void Cancel();

    QString RARDLLFile;
    QString HomePath;

    // The tool running now (owned by the manager while it runs), and its item; nullptr between items.
    TUpdateTool* ActiveItem() const { return m_activeItem.get(); }
    directory::TUpdateItem* CurrentItem() const { return m_currentItem; }

signals:
    // Around each item of the pass; CurrentItem() names it.
    void OnFileBegin();
    void OnFileEnd();
    void OnProgress(oru::directory::TUpdateItem* item, qint64 allSize, qint64 position);
    void OnPrint(oru::directory::TUpdateItem* item, const QString& text);
    // An album item starts and ends its pictures; `allSize` is its number of pictures.
    void OnBeginUpdateItem(oru::directory::TUpdateItem* item, qint64 allSize);
    void OnEndUpdateItem(oru::directory::TUpdateItem* item, qint64 allSize);

private:
    directory::TServerInfo* m_serverInfo;
    config::UpdateSettings m_settings;
    std::unique_ptr<TUpdateTool> m_activeItem;  // FActiveItem
    directory::TUpdateItem* m_currentItem = nullptr;
    bool m_cancelled = false;
    bool m_running = false;
};

}  // namespace oru::update
