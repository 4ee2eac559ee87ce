// The download tool of one update item: the steps every kind shares.
#include "update/update_tool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <algorithm>

#include "common/system_text.h"
#include "update/album_update_tool.h"
#include "update/archive_unpack.h"
#include "update/baidu_store_update_tool.h"
#include "update/file_install.h"
#include "update/file_md5.h"
#include "update/ftp_update_tool.h"
#include "update/http_update_tool.h"
#include "update/store360_update_tool.h"
#include "update/update_error.h"
#include "update/update_log.h"

namespace oru::update {

namespace {

QString withSlash(QString path) {
    path.replace(u'\\', u'/');
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

// The item's folder and file name may not climb out of the home folder.
bool confinedTarget(const TUpdateItem& item) {
    const QStringList folder = QString(item.FPath).replace(u'\\', u'/').split(u'/', Qt::SkipEmptyParts);
    return !folder.contains(QStringLiteral("..")) && IsConfinedName(QString(item.FFileName).replace(u'\\', u'/'));
}

}  // namespace

// Creates an empty file to reserve a unique name for the download. Automatic removal is off
// because the local object dies with the constructor, while the name must last as long as the
// tool. If this fails the name stays empty and Setup installs nothing.
TUpdateTool::TUpdateTool(TUpdateItem* item) : m_updateItem(item) {
    QTemporaryFile temp(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    temp.setAutoRemove(false);
    if (temp.open())
        m_tempFileName = temp.fileName();
    else
        qCWarning(lcUpdate).noquote() << "cannot make a temporary file:" << temp.errorString();
}

TUpdateTool::~TUpdateTool() {
    if (DeleteTempFile && !m_tempFileName.isEmpty())
        QFile::remove(m_tempFileName);
}

// The caller owns the tool and must expect null for a kind the switch does not know.
std::unique_ptr<TUpdateTool> TUpdateTool::CreateTool(TUpdateItem* item, const config::UpdateSettings& settings) {
    using directory::TupDownKind;
    switch (item->FUPKind) {
        case TupDownKind::dkHttp:
            return std::make_unique<THttpUpdateTool>(item);
        case TupDownKind::dkBAIDUNetDisk:
            return std::make_unique<TBAIDUStoreUpdateTool>(item);
        case TupDownKind::dt360NetDisk:
            return std::make_unique<T360StoreUpdateTool>(item, settings.netdisk360Origin);
        case TupDownKind::dkFtp:
            return std::make_unique<TFtpUpdateTool>(item);
        case TupDownKind::dkAlbum:
            return std::make_unique<TAlbumUpdateTool>(item, settings.albumOrigin);
    }
    return nullptr;
}

// Resolves the item's folder below HomePath, with a leading $ standing for the resource folder.
// With HomePath "/game" and ResourcePath "res", the folder "$img" gives "/game/res/img/" and
// "./data" gives "/game/data/".
QString TUpdateTool::FullPath() const {
    QString path = withSlash(m_updateItem->FPath);
    if (path.startsWith(u'$'))
        path = withSlash(ResourcePath) + path.mid(1);
    else if (path.startsWith(QLatin1String("./")))
        path = path.mid(2);
    path = withSlash(HomePath) + path;
    return path.replace(QLatin1String("//"), QLatin1String("/"));
}

QString TUpdateTool::FullName() const {
    return FullPath() + m_updateItem->FFileName;
}

void TUpdateTool::print(const QString& text) {
    if (OnPrint)
        OnPrint(m_updateItem, text);
}

void TUpdateTool::progress(qint64 allSize, qint64 position) {
    if (OnProgress)
        OnProgress(m_updateItem, allSize, position);
}

// A handler, if set, decides alone, and the answer is no unless it says otherwise. Without one, a
// missing file needs the update, an existing file without a code does not, and the rest depends on
// the MD5.
bool TUpdateTool::CheckNeedUpdate() {
    if (OnCheckNeedUpdateEvent) {
        bool need = false;
        OnCheckNeedUpdateEvent(m_updateItem, need);
        return need;
    }
    print(QStringLiteral("正在检查：") + m_updateItem->FFileName);
    const QString name = FullName();
    if (!QFileInfo::exists(name))
        return true;
    if (m_updateItem->FCode.isEmpty())
        return false;
    QString hex;
    QString error;
    if (!FileMd5Hex(name, &hex, &error)) {
        // A file we cannot read is as good as missing.
        qCWarning(lcUpdate).noquote() << error;
        return true;
    }
    return !SameMd5Text(hex, m_updateItem->FCode);
}

// A download that returns false is only printed, while errors thrown by a step leave this method
// for the caller to catch. Setup runs only after a successful download.
void TUpdateTool::Download() {
    if (!CheckNeedUpdate())
        return;
    print(QStringLiteral("正在更新：") + m_updateItem->FFileName);
    Prepare();
    if (DoDownload()) {
        print(QStringLiteral("更新完成：") + m_updateItem->FFileName);
        Setup();
    } else {
        print(QStringLiteral("更新失败：") + m_updateItem->FFileName);
    }
}

void TUpdateTool::Setup() {
    if (!m_fileIsOk || !QFileInfo::exists(m_tempFileName))
        return;
    // Has to come before mkpath, or a folder outside the home folder could be made before the item
    // is refused.
    if (!confinedTarget(*m_updateItem))
        throw UpdateError(QStringLiteral("the target %1 leaves the home folder").arg(FullName()));
    const QString folder = FullPath();
    if (!QDir().mkpath(folder))
        throw UpdateError(QStringLiteral("cannot make the folder %1").arg(folder));
    QString error;
    // A plain file is handed to InstallFile together with its code. Archive entries are installed
    // without one, since the code describes only the entry checked below.
    if (!m_updateItem->FZip) {
        if (!InstallFile(m_tempFileName, folder + m_updateItem->FFileName, m_updateItem->FCode, &error))
            throw UpdateError(error);
        return;
    }

    unpackArchive();
    // Removes the unpacked files however the method is left, by return or by exception. It is
    // declared after unpackArchive, which cleans up after its own failure.
    struct Cleanup {
        TUpdateTool* tool;
        ~Cleanup() { tool->removeExtractPath(); }
    } cleanup{this};
    // The item's code is the digest of its file; an archive that does not hold that file unchanged installs nothing.
    const QString code = m_updateItem->FCode.trimmed();
    const QString own = QString(m_updateItem->FFileName).replace(u'\\', u'/');
    if (!code.isEmpty()) {
        // The case of the name may differ between item and archive, so the digest is taken from
        // the spelling found in the list, which is the one on disk.
        const auto entry = std::find_if(m_fileList.cbegin(), m_fileList.cend(), [&](const QString& name) {
            return name.compare(own, Qt::CaseInsensitive) == 0;
        });
        if (entry == m_fileList.cend())
            throw UpdateError(QStringLiteral("the archive holds no %1 to check against its MD5").arg(own));
        QString hex;
        if (!FileMd5Hex(m_extractPath + *entry, &hex, &error))
            throw UpdateError(error);
        if (!SameMd5Text(hex, code))
            throw UpdateError(QStringLiteral("%1: MD5 %2 differs from the expected %3").arg(own, hex, code));
    }
    // Starts only after the digest check has passed. Entries are installed one at a time, so an
    // error ends the loop with the earlier ones already in place.
    for (const QString& name : std::as_const(m_fileList)) {
        const QString extracted = m_extractPath + name;
        if (QFileInfo(extracted).isDir())
            continue;
        if (!IsConfinedName(name))
            throw UpdateError(QStringLiteral("the archive entry %1 leaves its folder").arg(name));
        // Sub-folders are not made: an entry whose folder is missing ends the item.
        if (!InstallFile(extracted, folder + name, QString(), &error))
            throw UpdateError(error);
        QFile::remove(extracted);
    }
}

// Appends full paths to the caller's list without clearing it. Unlike Setup it leaves the unpacked
// files in place, because the caller still has to read them.
void TUpdateTool::ExtractFiles(QStringList& list) {
    if (m_updateItem->FZip) {
        unpackArchive();
        for (const QString& name : std::as_const(m_fileList))
            list.append(m_extractPath + name);
        return;
    }
    m_extractPath = withSlash(QFileInfo(m_tempFileName).absolutePath());
    list.append(m_tempFileName);
}

// No file to delete counts as done; only a removal that fails throws.
void TUpdateTool::DeleteFile() {
    if (m_tempFileName.isEmpty() || !QFileInfo::exists(m_tempFileName))
        return;
    if (!QFile::remove(m_tempFileName))
        throw UpdateError(QStringLiteral("cannot delete %1").arg(m_tempFileName));
}

// Each unpacking gets a new folder of its own, so files of different items cannot mix. The names
// in m_fileList are relative to it. A failure may leave some files behind, so the folder is
// removed before the error is thrown.
void TUpdateTool::unpackArchive() {
    m_extractPath = withSlash(QDir::tempPath()) + common::NewGuidText() + u'/';
    QString error;
    if (!UnpackArchive(m_tempFileName, RARDLLFile, m_extractPath, &m_fileList, &error)) {
        removeExtractPath();
        throw UpdateError(error);
    }
}

void TUpdateTool::removeExtractPath() {
    // The test matters because QDir with an empty path means the current folder, which would then
    // be deleted with all its contents.
    if (!m_extractPath.isEmpty())
        QDir(m_extractPath).removeRecursively();
}

}  // namespace oru::update
