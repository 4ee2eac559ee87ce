// The installer thread's state machine.
#include "update/t_down_loads.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QUrl>

#include "common/bounded_read.h"
#include "net/byte_array_sink.h"
#include "net/network.h"
#include "net/request.h"
#include "update/package_versions.h"
#include "update/stoppable_wait.h"
#include "update/update_log.h"

namespace oru::update {

namespace {

// Runs one installer pass on its own thread, driven by the step held in the shared state: run()
// carries out the current step, and the step's method stores the next one. The check compares a
// fetched version file with the local one and queues packages, the download step works through the
// queue, and the finish step calls the environment hook. A fetched version waits in the pending
// members until its package has finished. Stop() reaches in from other threads through atomics,
// while the queue itself is filled only by the check.
constexpr qint64 kMaxVersionFileBytes = 1 << 20;
constexpr int kMaxRedirects = 5;

// Reads the "version" text of a local version file; a missing or unreadable one counts as no version, so a damaged
// file asks for the update instead of blocking it for good.
QString localVersion(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return VersionOf(common::ReadBounded(file, kMaxVersionFileBytes)).value_or(QString());
}

}  // namespace

bool WriteVersionFile(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    // A failed or short write never reaches commit(), so the previous version file stays as it
    // was.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

TDownLoads::TDownLoads(InstallerState& state,
                       InstallerPlace place,
                       InstallerHooks hooks,
                       bool repair,
                       bool bo360,
                       QObject* parent)
    : QThread(parent),
      m_state(state),
      m_place(std::move(place)),
      m_hooks(std::move(hooks)),
      m_repair(repair),
      m_bo360(bo360) {
    // At most two items: the list never moves while Stop() reads it from another thread.
    m_fileList.reserve(2);
}

TDownLoads::~TDownLoads() {
    // The interruption ends the loop between steps and Stop() cuts short a running transfer.
    // wait() must return before the members go, because run() uses them to its end.
    requestInterruption();
    Stop();
    wait();
}

void TDownLoads::Stop() {
    // This flag covers the work that belongs to no item: the version fetch and the first-aid
    // unpack.
    m_stopped = true;
    // Items are only added before the download step, on this thread; Stop during the check finds the list
    // as far as it got.
    const int count = m_count;
    for (int i = 0; i < count; ++i)
        m_fileList[size_t(i)]->Stop();
}

void TDownLoads::run() {
    while (!isInterruptionRequested()) {
        try {
            runStep(m_state.step);
        } catch (...) {
            // An exception must not leave a thread's run(), so a throwing step ends the pass as
            // Done and the remaining steps are skipped.
            m_state.step = InstallerStep::Done;
        }
        msleep(1);
        // The step is read again after the work, so a method that stores Done ends the thread
        // without another runStep(). The NoUpdate and Done cases there run only if the state
        // already holds that step when a turn begins.
        const InstallerStep step = m_state.step;
        if (step == InstallerStep::NoUpdate || step == InstallerStep::Done)
            break;
    }
}

void TDownLoads::runStep(InstallerStep step) {
    switch (step) {
        case InstallerStep::Check:
            if (m_bo360)
                GetUpgrade360();
            else
                GetUpgrade();
            break;
        case InstallerStep::DownLoad:
            DownLoadAll();
            break;
        case InstallerStep::Finish:
            StartInOne();
            break;
        case InstallerStep::NoUpdate:
            m_state.setStatus(QStringLiteral("当前没有新版本更新！！！"));
            break;
        case InstallerStep::Done:
            m_state.setStatus(QStringLiteral("更新完成..."));
            break;
        // The step is left unchanged, so run() idles here at 1 ms a turn until the shared step
        // changes or an interruption is requested.
        case InstallerStep::CleanUp:
            break;
    }
}

void TDownLoads::GetUpgrade() {
    m_state.setStatus(QStringLiteral("正在取得更新信息..."));
    reportMissingAddress();
    const QString& folder = m_place.clientFolder;
    const QString name = FullPackageName(m_place.client25D);
    // A full package whose unpack a killed launcher left half done counts as missing too.
    if (!QFileInfo::exists(folder + m_place.clientExecutable) || QFileInfo::exists(UnpackMarkerOf(folder + name)) ||
        m_repair) {
        // Cleared once used, so another check in the same object does not queue the full package
        // again on account of repair.
        m_repair = false;
        // Only the package is deleted. Its unpack marker stays, and the item's DownLoad() reads it
        // to know that leftover entry files need removing.
        QFile::remove(folder + name);
        addZipItem(name, folder + name, m_place.baseUrl + name + m_place.resVer, folder);
    }
    const QString versionName = QString::fromLatin1(kVersionFileName);
    const std::optional<QByteArray> body = fetch(m_place.baseUrl + versionName);
    if (body && !body->isEmpty() && needsUpdate(*body, folder + versionName)) {
        const QString patch = QString::fromLatin1(kPatchPackageName);
        QFile::remove(folder + patch);
        // Queued after any full package, so the patch is unpacked later into the same folder. The
        // pending version is tied to this item alone.
        m_pendingItem = addZipItem(patch, folder + patch, m_place.baseUrl + patch + m_place.resVer, folder);
    }
    if (m_fileList.empty()) {
        m_state.currentItem = nullptr;
        // Even with nothing to install the run passes through Finish, so the environment hook is
        // still called.
        m_state.step = InstallerStep::Finish;
    } else {
        m_state.step = InstallerStep::DownLoad;
    }
}

void TDownLoads::GetUpgrade360() {
    m_state.setStatus(QStringLiteral("正在取得更新信息360..."));
    reportMissingAddress();
    const bool is64 = m_place.is64;
    const QString& folder = m_place.launcherFolder;
    const QString versionName = FirstAidVersionFileName(is64);
    const QString package = FirstAidPackageFileName(is64);
    const QString unpackFolder = folder + FirstAidUnpackFolderName(is64);
    const std::optional<QByteArray> body = fetch(m_place.baseUrl + versionName);
    if (body && !body->isEmpty() && needsUpdate(*body, folder + versionName))
        m_pendingItem = addZipItem(package, folder + package, m_place.baseUrl + package, unpackFolder);
    // With a package queued, the download step takes over; the local package below is used only
    // when no update was queued.
    if (!m_fileList.empty()) {
        m_state.step = InstallerStep::DownLoad;
        return;
    }
    if (m_hooks.put360File && m_hooks.put360File()) {
        // The unpack of a download, without its second attempt; a failure ends the run here.
        UnzipJob job;
        job.archive = folder + package;
        job.folder = unpackFolder;
        job.stop = &m_stopped;
        // A missing unzip hook counts as a failed unpack. Going straight to Done also skips
        // StartInOne() and its environment hook.
        if (!m_hooks.unzip || !m_hooks.unzip(job)) {
            m_state.step = InstallerStep::Done;
            return;
        }
        if (m_hooks.modifyExeFileName)
            m_hooks.modifyExeFileName(unpackFolder);
        if (m_hooks.findAndStart360)
            m_hooks.findAndStart360();
    }
    // Reached even when put360File is absent or returns false. It replaces the local version file,
    // including one that needsUpdate() has just stored.
    WriteVersionFile(folder + versionName, QByteArrayLiteral("{\"version\": 0}"));
    m_state.currentItem = nullptr;
    m_state.step = InstallerStep::Finish;
}

void TDownLoads::DownLoadAll() {
    m_state.setStatus(QStringLiteral("正在下载更新软件..."));
    const TDownLoadFile::Tools itemTools = tools();
    for (size_t i = 0; i < m_fileList.size(); ++i) {
        TDownLoadFile* item = m_fileList[i].get();
        m_state.currentIndex = int(i);
        m_state.currentItem = item;
        if (item->Finish())
            continue;
        try {
            item->DownLoad(itemTools);
        } catch (...) {
            // an item's failure leaves it unfinished; the next one goes on
        }
    }
    m_state.currentItem = nullptr;
    // If the announced package did not finish, the old local version stays, and the next check
    // compares against that one again.
    if (m_pendingItem && m_pendingItem->Finish())
        WriteVersionFile(m_pendingVersionFile, m_pendingVersion);
    // Unfinished items do not hold the run back: Finish follows whether they succeeded, failed or
    // were stopped.
    m_state.step = InstallerStep::Finish;
}

void TDownLoads::StartInOne() {
    m_state.setStatus(QStringLiteral("更新完成..."));
    if (m_hooks.writeInstallEnvironment)
        m_hooks.writeInstallEnvironment();
    m_state.step = InstallerStep::Done;
    m_state.currentItem = nullptr;
}

// The list owns the item through a unique_ptr, so the returned pointer stays valid until this
// object is destroyed; m_pendingItem and the shared currentItem rely on that.
TDownLoadFile* TDownLoads::addZipItem(const QString& name,
                                      const QString& fullName,
                                      const QString& url,
                                      const QString& folder) {
    auto item = std::make_unique<TDownLoadFile>();
    item->FileType = TFileType::ftZip;
    item->FileName = name;
    item->FullName = fullName;
    item->Url = url;
    item->FilePath = folder;
    m_fileList.push_back(std::move(item));
    // Raised only after the push, so an index below m_count refers to an item already in the list
    // when Stop() reads it from another thread.
    m_count = int(m_fileList.size());
    return m_fileList.back().get();
}

void TDownLoads::reportMissingAddress() const {
    if (!IsResourceAddress(m_place.baseUrl))
        qCInfo(lcUpdate) << "no resource address in the mod list; nothing to install";
}

std::optional<QByteArray> TDownLoads::fetch(const QString& url) {
    if (!IsResourceAddress(url))
        return std::nullopt;
    net::RequestOptions options;
    options.url = QUrl(url);
    options.maxRedirects = kMaxRedirects;
    net::Request request(options, std::make_unique<net::ByteArraySink>(kMaxVersionFileBytes),
                         &net::Network::forThisThread());
    const net::Result result = WaitUnlessStopped(request, m_stopped);
    if (!result.ok)
        return std::nullopt;
    return result.body;
}

// Decides and also records: the fetched bytes go to disk at once when no update is needed, or into
// the single pending slot when one is. Each check calls it at most once, so the slot is not
// overwritten within a check.
bool TDownLoads::needsUpdate(const QByteArray& body, const QString& localFile) {
    const std::optional<QString> remote = VersionOf(body);
    if (!remote)
        return false;  // not a version file: nothing is kept of it
    if (!CheckVersionNeedUpate(localVersion(localFile), *remote)) {
        WriteVersionFile(localFile, body);
        return false;
    }
    m_pendingVersion = body;
    m_pendingVersionFile = localFile;
    return true;
}

// Hooks are copied as they are; an empty one stays empty, and the item tests for that before
// calling.
TDownLoadFile::Tools TDownLoads::tools() const {
    return {m_hooks.unzip, m_hooks.modifyExeFileName};
}

}  // namespace oru::update
