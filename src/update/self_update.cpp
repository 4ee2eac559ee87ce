// The launcher's self-update.
#include "update/self_update.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "directory/server_info.h"
#include "platform/files.h"
#include "update/file_md5.h"
#include "update/self_update_script.h"
#include "update/update_log.h"
#include "update/update_tool.h"

namespace oru::update {

namespace {

const QString kChecking = QStringLiteral("检查登陆器版本...");
const QString kDownloading = QStringLiteral("开始下载登陆器...");
const QString kDone = QStringLiteral("登陆器更新完成，请重新打开登陆器");
const QString kMismatch = QStringLiteral("登陆器校验失败，继续使用当前登陆器");
const QString kNotStarted = QStringLiteral("登陆器更新失败，继续使用当前登陆器");

// Brings a path to one spelling for comparison: "\tmp\a\" and "/tmp/a" both become "/tmp/a".
QString clean(const QString& path) {
    return QDir::cleanPath(QString(path).replace(u'\\', u'/'));
}

}  // namespace

SelfUpdate::SelfUpdate(platform::Files& files,
                       platform::Processes& processes,
                       config::UpdateSettings settings,
                       QObject* parent)
    : QObject(parent), m_files(files), m_processes(processes), m_settings(std::move(settings)) {}

// m_active is set only while UpdateMySelf has a tool, so at other times this does nothing. It is a
// plain pointer without a lock, so call this on the thread that runs UpdateMySelf.
void SelfUpdate::cancel() {
    if (m_active)
        m_active->Cancel();
}

// For an archive the result has one target per source in the same order, and callers pair the two
// lists by index. With extractPath "/tmp/x/" and home "/opt/l/", "/tmp/x/data/a.pak" goes to
// "/opt/l/data/a.pak".
QStringList SelfUpdate::Targets(const QStringList& sources,
                                const QString& extractPath,
                                bool archive,
                                const QString& homeFolder,
                                const QString& fileName) {
    if (!archive)
        return {homeFolder + fileName};
    QStringList targets;
    for (QString source : sources) {
        const qsizetype at = source.indexOf(extractPath);
        if (at >= 0)
            source.remove(at, extractPath.size());
        targets << homeFolder + source;
    }
    return targets;
}

bool SelfUpdate::needsUpdate(const QString& launcherPath, const QString& expectedMd5) const {
    // Without a digest a download could never be checked, so there is nothing to fetch.
    if (expectedMd5.trimmed().isEmpty()) {
        qCWarning(lcUpdate) << "a launcher update without an MD5 is ignored";
        return false;
    }
    QString own;
    QString error;
    // A launcher that cannot be read counts as outdated. The download is still compared with
    // expectedMd5 before it is used.
    if (!FileMd5Hex(launcherPath, &own, &error)) {
        qCWarning(lcUpdate).noquote() << "cannot read the running launcher:" << error;
        return true;
    }
    return !SameMd5Text(own, expectedMd5);
}

// Removes the extraction folder only when it is a folder of its own. If it is the temporary
// folder, or the one holding the downloaded file, a recursive removal would take unrelated files
// along. An empty path is left out because QDir reads it as the current folder.
void SelfUpdate::discard(TUpdateTool& tool) const {
    const QString extract = tool.ExtractPath();
    if (!extract.isEmpty() && clean(extract) != clean(m_files.tempPath()) &&
        clean(extract) != clean(QFileInfo(tool.TempFileName()).absolutePath()))
        QDir(extract).removeRecursively();
}

// Runs the whole update in order: version check, download, extraction, MD5 check, then the script.
// Nothing in the home folder is replaced here, because the script does that after the launcher has
// ended. UpToDate also covers server information without a launcher address and an item for which
// no tool is created.
SelfUpdateOutcome SelfUpdate::UpdateMySelf(const directory::TServerInfo& info, const SelfUpdateContext& context) {
    if (info.FLoginVerURL.isEmpty())
        return SelfUpdateOutcome::UpToDate;
    emit status(TMessageType::mtNormal, kChecking);

    // The tool is given a pointer to this local item, so the item is declared first and destroyed
    // after the tool.
    directory::TUpdateItem item;
    item.FUrl = info.FLoginVerURL;
    item.FZip = info.FLoginVerZip;
    item.FUPKind = info.FLoginVerKind;
    item.FPath = QStringLiteral("\\");
    item.FFileName = info.FLoginVerFile;
    item.FCode = info.FLoginVerMD5;
    std::unique_ptr<TUpdateTool> tool = TUpdateTool::CreateTool(&item, m_settings);
    if (!tool)
        return SelfUpdateOutcome::UpToDate;
    tool->HomePath = context.homeFolder;
    tool->RARDLLFile = context.rarLibraryFile;
    tool->OnProgress = [this](directory::TUpdateItem*, qint64 allSize, qint64 position) {
        emit progress(allSize, position);
    };
    tool->OnPrint = [this](directory::TUpdateItem*, const QString& text) { emit status(TMessageType::mtNormal, text); };
    tool->OnCheckNeedUpdateEvent = [&](directory::TUpdateItem*, bool& need) {
        need = needsUpdate(context.launcherPath, info.FLoginVerMD5);
    };
    m_active = tool.get();
    // Clears m_active on every way out, exceptions included. Being declared after tool, the guard
    // is destroyed before it, so cancel() never sees a pointer to a freed tool.
    struct Active {
        TUpdateTool*& active;
        ~Active() { active = nullptr; }
    } activeGuard{m_active};

    if (!tool->CheckNeedUpdate())
        return SelfUpdateOutcome::UpToDate;
    try {
        emit status(TMessageType::mtNormal, kDownloading);
        // Prepare comes before DoDownload because some kinds resolve their real address there.
        tool->Prepare();
        if (!tool->DoDownload()) {
            discard(*tool);
            return SelfUpdateOutcome::Failed;
        }
        QStringList sources;
        tool->ExtractFiles(sources);
        // Folders of an archive are made by the script as their files arrive.
        sources.erase(
            std::remove_if(sources.begin(), sources.end(), [](const QString& s) { return QFileInfo(s).isDir(); }),
            sources.end());
        const QString newLauncher = context.homeFolder + info.FLoginVerFile;
        // Must follow the removal of folders from sources, so that both lists have matching
        // indexes. The launcher is then looked up in targets by its exact text, which works
        // because newLauncher is built from the same home folder and file name.
        const QStringList targets =
            Targets(sources, tool->ExtractPath(), item.FZip, context.homeFolder, info.FLoginVerFile);

        // Downloaded code never runs unchecked: the new launcher must carry the configured MD5.
        const qsizetype own = targets.indexOf(newLauncher);
        QString hex;
        QString error;
        // The order of the tests matters: own is -1 when the launcher is not among the targets,
        // and sources.at() must not be reached with it.
        if (own < 0 || !FileMd5Hex(sources.at(own), &hex, &error) || !SameMd5Text(hex, info.FLoginVerMD5)) {
            qCWarning(lcUpdate).noquote() << "the downloaded launcher does not match its MD5" << info.FLoginVerMD5
                                          << (own < 0 ? QStringLiteral("(not in the download)") : hex + error);
            discard(*tool);
            emit status(TMessageType::mtError, kMismatch);
            return SelfUpdateOutcome::Failed;
        }
        // The script starts the new launcher only if it is executable, and a downloaded or
        // unpacked file may lack that right. It takes over the running launcher's permissions,
        // with read, write and execute for the owner added.
        QFile::setPermissions(sources.at(own), QFile::permissions(context.launcherPath) | QFileDevice::ReadOwner |
                                                   QFileDevice::WriteOwner | QFileDevice::ExeOwner);

        emit status(TMessageType::mtNormal, kDone);
        SelfUpdateScript script;
        script.processId = context.processId;
        script.exe = context.launcherPath;
        // This equals exe when the launcher runs from the home folder; the script drops the
        // duplicate when it lists the files to keep.
        script.old = context.homeFolder + QFileInfo(context.launcherPath).fileName();
        script.newLauncher = newLauncher;
        script.targets = targets;
        script.sources = sources;
        script.extractFolder = tool->ExtractPath();
        // Passed so that the script can tell when extractFolder is the temporary folder itself and
        // spare it from its recursive removal.
        script.tempFolder = m_files.tempPath();
        QString scriptPath;
        if (!WriteSelfUpdateBatch(m_files, m_processes, script, context.homeFolder, &scriptPath)) {
            // scriptPath is filled in even on failure, so a script that was written but not
            // started can be deleted here.
            QFile::remove(scriptPath);
            discard(*tool);
            emit status(TMessageType::mtError, kNotStarted);
            return SelfUpdateOutcome::Failed;
        }
        // The script moves a plain download later; an archive's own file is done with once unpacked.
        tool->DeleteTempFile = item.FZip;
        return SelfUpdateOutcome::Replaced;
    } catch (const std::exception& e) {
        // An exception from any step of the try block ends as Failed and is logged, without a
        // status message from here.
        qCWarning(lcUpdate).noquote() << "self-update failed:" << e.what();
        discard(*tool);
        return SelfUpdateOutcome::Failed;
    }
}

}  // namespace oru::update
