// Runs the download tools of one update pass.
#include "update/update_manager.h"

#include "directory/server_info.h"
#include "update/update_error.h"
#include "update/update_log.h"
#include "update/update_tool.h"

namespace oru::update {

namespace {

QString withSlash(const QString& path) {
    QString out = QString(path).replace(u'\\', u'/');
    return out.endsWith(u'/') ? out : out + u'/';
}

}  // namespace

TUpdateManager::TUpdateManager(directory::TServerInfo* serverInfo, config::UpdateSettings settings, QObject* parent)
    : QObject(parent), m_serverInfo(serverInfo), m_settings(std::move(settings)) {}

TUpdateManager::~TUpdateManager() = default;

// The flag keeps further items from starting, and the running tool is told separately to end its
// own download. DownloadBy clears the flag at its start, so a call between passes has no effect on
// the next one.
void TUpdateManager::Cancel() {
    m_cancelled = true;
    if (m_activeItem)
        m_activeItem->Cancel();
}

void TUpdateManager::DownloadBy(directory::TutDownType downType) {
    // A handler of our own signals may not start a second pass inside the running one.
    if (m_running)
        return;
    m_running = true;
    m_cancelled = false;
    const directory::TUpdateItems& items = m_serverInfo->UpdateItems();
    for (int i = 0; i < items.Count() && !m_cancelled; ++i) {
        directory::TUpdateItem* item = items.Items(i);
        if (!item->Enable() || item->FDownType != downType)
            continue;
        // Set before OnFileBegin and cleared after OnFileEnd, so handlers of both signals can read
        // CurrentItem().
        m_currentItem = item;
        emit OnFileBegin();
        // A kind without a tool gives null; such an item still emits its begin and end signals.
        m_activeItem = TUpdateTool::CreateTool(item, m_settings);
        if (m_activeItem) {
            TUpdateTool& tool = *m_activeItem;
            tool.HomePath = withSlash(HomePath);
            tool.ResourcePath = withSlash(m_serverInfo->ResFolder());
            tool.RARDLLFile = RARDLLFile;
            // These handlers reach the tool through m_activeItem, which stays set until Download
            // has returned or thrown.
            tool.OnBegin = [this](directory::TUpdateItem* it) { emit OnBeginUpdateItem(it, m_activeItem->Size()); };
            tool.OnEnd = [this](directory::TUpdateItem* it) { emit OnEndUpdateItem(it, m_activeItem->Size()); };
            tool.OnProgress = [this](directory::TUpdateItem*, qint64 allSize, qint64 position) {
                emit OnProgress(m_activeItem->UpdateItem(), allSize, position);
            };
            tool.OnPrint = [this](directory::TUpdateItem* it, const QString& text) { emit OnPrint(it, text); };
            // Errors are caught for each item separately, so one that fails is logged and the loop
            // goes on with the next.
            try {
                tool.Download();
            } catch (const UpdateError& error) {
                qCWarning(lcUpdate).noquote() << item->FFileName << "ended:" << error.text();
            } catch (const std::exception& error) {
                qCWarning(lcUpdate).noquote() << item->FFileName << "ended:" << error.what();
            }
            // The tool's destructor, which also deletes its temporary file if DeleteTempFile is
            // set, runs before OnFileEnd and the next item.
            m_activeItem.reset();
        }
        emit OnFileEnd();
        m_currentItem = nullptr;
    }
    m_running = false;
}

}  // namespace oru::update
