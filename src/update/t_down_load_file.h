// One package of the client installer: downloaded with resume into its local file, then unpacked into its folder,
// with at most two attempts in all. Runs on the installer thread; its step and counts are read by the window
// thread's progress timer.
#pragma once

#include <QString>
#include <atomic>
#include <functional>

#include "update/package_unzip.h"

namespace oru::update {

enum class TFileType { ftBase, ftSelf, ftZip, ftRar, ft7z };

// The file beside a package that says its unpack began and has not ended (a killed launcher leaves it).
QString UnpackMarkerOf(const QString& package);
// An absolute http(s) address with a host; anything else (an empty "winURL" leaves bare file names) is never requested.
bool IsResourceAddress(const QString& url);
enum class TDownLoadStep { dDownLoad, dMoveFile, dUnZipFile, dInOne };

class TDownLoadFile {
public:
    // What an unpack needs besides the archive: the zip reader, and the file-name repair that follows a successful
    // unpack (empty when the client type skips it).
    struct Tools {
        Unzipper unzip;
        std::function<void(const QString& folder)> modifyExeFileName;
    };

    TDownLoadFile() = default;
    TDownLoadFile(const TDownLoadFile&) = delete;
    TDownLoadFile& operator=(const TDownLoadFile&) = delete;

    // Downloads and unpacks until done, out of attempts, stopped, or a download failed.
    void DownLoad(const Tools& tools);
    // Asks the current transfer or unpack to end; safe from any thread.
    void Stop() { m_stop = true; }

    // Set once before the item runs.
    TFileType FileType = TFileType::ftBase;
    QString FileName;  // shown in the progress texts
    QString FilePath;  // the unpack folder
    QString FullName;  // the local package file
    QString Url;

    TDownLoadStep Step() const { return m_step; }
    bool Finish() const { return m_finish; }
    bool DownFinish() const { return m_downFinish; }
    int DownLoadCount() const { return m_downLoadCount; }
    qint64 WorkCountMax() const { return m_workCountMax; }
    qint64 WorkCountCur() const { return m_workCountCur; }

private:
    // One GET into FullName (resuming a partial file); false on any failure.
    bool download();
    bool unzip(const Tools& tools);
    // After an unpack that a killed run had left half done: its temporary entry files are removed.
    void removeStaleEntryFiles() const;

    std::atomic<bool> m_stop{false};
    std::atomic<bool> m_finish{false};
    std::atomic<bool> m_downFinish{false};
    std::atomic<int> m_downLoadCount{0};
    std::atomic<TDownLoadStep> m_step{TDownLoadStep::dDownLoad};
    std::atomic<qint64> m_workCountMax{0};
    std::atomic<qint64> m_workCountCur{0};
};

}  // namespace oru::update
