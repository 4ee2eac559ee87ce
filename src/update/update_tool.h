// The download tool of one update item: decides whether the item needs an update, resolves the real address,
// downloads into its own temporary file and installs the result into the target folder. One kind per source
// (plain HTTP, Baidu or 360 share page, photo album, FTP); CreateTool picks it.
//
// Runs on the calling thread; downloads wait in the network layer's local event loop, so events arrive during them.
// Download, Setup, ExtractFiles and DeleteFile throw UpdateError for what ends the item (the update manager catches
// it); every other failure is a status text and a false result.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "config/site_settings.h"
#include "directory/update_item.h"

namespace oru::update {

using directory::TUpdateItem;

using TUpdateEvent = std::function<void(TUpdateItem* item)>;
using TPrintEvent = std::function<void(TUpdateItem* item, const QString& value)>;
using TProgressEvent = std::function<void(TUpdateItem* item, qint64 allSize, qint64 position)>;
using TCheckNeedUpdateEvent = std::function<void(TUpdateItem* item, bool& need)>;

class TUpdateTool {
public:
    virtual ~TUpdateTool();
    TUpdateTool(const TUpdateTool&) = delete;
    TUpdateTool& operator=(const TUpdateTool&) = delete;

    // A new tool of the item's kind, without events or paths set; nullptr for a kind it does not know. `settings`
    // gives the origins of the album and 360 services. The item is not owned and must outlive the tool.
    static std::unique_ptr<TUpdateTool> CreateTool(TUpdateItem* item, const config::UpdateSettings& settings);

    // True when the item must be downloaded: its file is missing, or its MD5 differs from the item's code.
    bool CheckNeedUpdate();
    // Check, prepare, download and install, with status texts.
    void Download();
    // Installs the downloaded file (or the archive's entries) into FullPath.
    void Setup();
    // Fills `list` with the paths of the downloaded files, unpacking an archive first.
    void ExtractFiles(QStringList& list);
    // Deletes the temporary file if it exists.
    void DeleteFile();

    // Resolves the real download address; nothing for the plain kinds.
    virtual void Prepare() {}
    // Downloads into the temporary file; true when a usable download is there.
    virtual bool DoDownload() = 0;
    // Ends a running download as failed (from an event handler or another flow on this thread).
    virtual void Cancel() {}

    // The target folder (always ending with "/") and file.
    QString FullPath() const;
    QString FullName() const;
    qint64 Size() const { return GetSize(); }
    qint64 Postion() const { return m_postion; }

    TUpdateItem* UpdateItem() const { return m_updateItem; }
    const QString& TempFileName() const { return m_tempFileName; }
    const QString& ExtractPath() const { return m_extractPath; }
    const QStringList& FileList() const { return m_fileList; }
    bool FileISOk() const { return m_fileIsOk; }

    QString HomePath;
    QString ResourcePath;
    QString RARDLLFile;  // the RAR library the archive items are unpacked with
    bool DeleteTempFile = true;

    TUpdateEvent OnBegin;
    TUpdateEvent OnEnd;
    TProgressEvent OnProgress;
    TPrintEvent OnPrint;
    TCheckNeedUpdateEvent OnCheckNeedUpdateEvent;

protected:
    explicit TUpdateTool(TUpdateItem* item);

    virtual qint64 GetSize() const = 0;

    void print(const QString& text);
    void progress(qint64 allSize, qint64 position);
    void setFileIsOk(bool ok) { m_fileIsOk = ok; }
    void setPostion(qint64 position) { m_postion = position; }

private:
    // Unpacks the temporary file into a new folder below the temporary folder: m_extractPath and m_fileList.
    void unpackArchive();
    void removeExtractPath();

    qint64 m_postion = 0;
    TUpdateItem* m_updateItem;
    QString m_extractPath;
    QString m_tempFileName;
    QStringList m_fileList;
    bool m_fileIsOk = false;
};

}  // namespace oru::update
