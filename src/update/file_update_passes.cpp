// The file update passes of the start-up.
#include "update/file_update_passes.h"

#include "directory/server_info.h"
#include "update/update_log.h"
#include "update/update_manager.h"

namespace oru::update {

using directory::TutDownType;

// Runs the system and the background pass through one routine, runPass, which is given the item
// kind and the closing text. A pass builds a fresh manager, forwards its signals as this object's
// own and then calls DownloadBy. m_running points at the manager just for that time, so cancel can
// reach it from a slot called during the pass. The members are not locked, so the calls belong on
// one thread.
FileUpdatePasses::FileUpdatePasses(config::UpdateSettings settings, QObject* parent)
    : QObject(parent), m_settings(std::move(settings)) {}

FileUpdatePasses::~FileUpdatePasses() = default;

void FileUpdatePasses::RegisterDownIfNeedItems(const directory::TServerInfo& info) {
    for (const auto& item : info.UpdateItems()) {
        if (item->Enable() && item->FDownType == TutDownType::dtDownIfNeed)
            m_fileDownManager.Add(item->FFileName, item->FUrl, item->FUPKind, item->FZip, false, item->FPath);
    }
}

bool FileUpdatePasses::UpdateSysFiles(directory::TServerInfo& info,
                                      const QString& homeFolder,
                                      const QString& rarLibraryFile) {
    return runPass(TutDownType::dtSystem, info, homeFolder, rarLibraryFile,
                   QStringLiteral("关键更新已完成,可以进入游戏了"));
}

bool FileUpdatePasses::UpdateBgFiles(directory::TServerInfo& info,
                                     const QString& homeFolder,
                                     const QString& rarLibraryFile) {
    return runPass(TutDownType::dtBackground, info, homeFolder, rarLibraryFile,
                   QStringLiteral("所有后台文件更新完成..."));
}

void FileUpdatePasses::cancel() {
    // The flag makes the pass return false; the pointer is null between passes, and then there is
    // nothing to stop.
    m_cancelled = true;
    if (m_running)
        m_running->Cancel();
}

bool FileUpdatePasses::runPass(TutDownType pass,
                               directory::TServerInfo& info,
                               const QString& homeFolder,
                               const QString& rarLibraryFile,
                               const QString& doneText) {
    // A cancel made before the pass does not carry over into it.
    m_cancelled = false;
    try {
        TUpdateManager manager(&info, m_settings);
        manager.HomePath = homeFolder;
        manager.RARDLLFile = rarLibraryFile;
        // Sent before the download starts, so a receiver can set its range before the first file
        // signal.
        emit passStarted(pass == TutDownType::dtSystem ? info.SysFileCount() : info.BgFileCount());
        connect(&manager, &TUpdateManager::OnFileBegin, this, &FileUpdatePasses::fileStarted);
        connect(&manager, &TUpdateManager::OnFileEnd, this, &FileUpdatePasses::fileFinished);
        // The manager's texts go out as normal messages, without the item they belong to.
        connect(&manager, &TUpdateManager::OnPrint, this,
                [this](directory::TUpdateItem*, const QString& text) { emit status(TMessageType::mtNormal, text); });
        connect(&manager, &TUpdateManager::OnProgress, this,
                [this](directory::TUpdateItem*, qint64 allSize, qint64 position) { emit progress(allSize, position); });
        connect(&manager, &TUpdateManager::OnBeginUpdateItem, this,
                [this](directory::TUpdateItem*, qint64 allSize) { emit itemStarted(allSize); });
        connect(&manager, &TUpdateManager::OnEndUpdateItem, this,
                [this](directory::TUpdateItem*, qint64) { emit itemFinished(); });
        m_running = &manager;
        // Clears m_running on an exception too; declared after manager, it is destroyed first, so
        // cancel never meets a manager that is gone.
        struct Running {
            TUpdateManager*& running;
            ~Running() { running = nullptr; }
        } runningGuard{m_running};
        manager.DownloadBy(pass);
    } catch (const std::exception& e) {
        // Nothing may leave the start-up step: an error ends the pass with its status.
        qCWarning(lcUpdate).noquote() << "update pass ended:" << e.what();
        emit status(TMessageType::mtError, QStringLiteral("更新异常..."));
        return false;
    }
    // A cancelled pass ends without the closing text, even when DownloadBy returned normally.
    if (m_cancelled)
        return false;
    emit status(TMessageType::mtNormal, doneText);
    return true;
}

}  // namespace oru::update
