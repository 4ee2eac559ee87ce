// The installer's window-thread side.
#include "core/t_down_manager.h"

#include <optional>

#include "launch/first_aid.h"

namespace oru::core {

namespace {
// Runs an installer thread and shows its progress from the window thread. The two meet in m_state:
// the thread works on it, and a timer reads it every 30 ms and turns it into signals. OpenDown
// starts both, and the CleanUp tick stops the timer, drops the thread and releases the server
// tree.
constexpr int kTickMs = 30;
constexpr double kMegabyte = 1048576.0;
}  // namespace

TDownManager::TDownManager(InstallerSetup setup, QObject* parent) : IClientInstaller(parent), m_setup(std::move(setup)) {
    m_timer.setInterval(kTickMs);
    connect(&m_timer, &QTimer::timeout, this, &TDownManager::OnTimer);
}

// The order matters: no tick may run during the teardown, and the thread must be gone before
// m_state and this object, which its hooks can use.
TDownManager::~TDownManager() {
    m_timer.stop();
    cancel();
    m_thread.reset();  // asks it to end and waits
}

void TDownManager::cancel() {
    if (m_thread)
        m_thread->Stop();
}

void TDownManager::OpenDown(const LaunchContext& launch, bool bo360) {
    // Sent before the check for a running thread, so a repeated call still disables the tree but
    // starts nothing.
    emit serverTreeEnabled(false);
    if (m_thread)
        return;
    // Set before the thread exists, so the thread finds this step from its start.
    if (bo360)
        m_state.step = update::InstallerStep::Check;
    const ResourceAddress resources = m_setup.resources ? m_setup.resources() : ResourceAddress();
    update::InstallerPlace place;
    place.clientFolder = launch.clientFolder;
    place.clientExecutable = launch.clientExecutable;
    place.client25D = launch.isClient25D();
    place.launcherFolder = launch.homeFolder;
    place.baseUrl = resources.baseUrl;
    place.resVer = resources.resVer;
    place.is64 = m_setup.is64;
    m_thread = std::make_unique<update::TDownLoads>(m_state, place, hooksFor(launch), false, bo360);
    m_thread->start();
    m_timer.start();
}

// The hooks hold copies of the launch values, because they are used on the installer thread after
// OpenDown has returned and its reference may no longer be valid.
update::InstallerHooks TDownManager::hooksFor(const LaunchContext& launch) {
    update::InstallerHooks hooks;
    hooks.unzip = m_setup.unzip;
    if (!launch.isClient25D() && m_setup.modifyExeFileName) {
        hooks.modifyExeFileName = [modify = m_setup.modifyExeFileName, appName = launch.record.sAppName](
                                      const QString& folder) { modify(folder, appName); };
    }
    hooks.writeInstallEnvironment = [folder = launch.clientFolder, type = launch.clientType, record = launch.record,
                                     keys = m_setup.envKeys] {
        launch::WriteInstallEnvironment(folder, type, record, keys);
    };
    const bool is64 = m_setup.is64;
    hooks.put360File = [path = launch.launcherPath, folder = launch.homeFolder, is64] {
        return launch::Put360File(path, folder, is64);
    };
    if (m_setup.findAndStart360) {
        // Runs on the installer thread; the signal reaches the window thread queued.
        hooks.findAndStart360 = [this, start = m_setup.findAndStart360, folder = launch.homeFolder, is64] {
            const QString failure = start(folder, is64);
            if (!failure.isEmpty())
                emit errorMessage(failure);
        };
    }
    return hooks;
}

void TDownManager::OnTimer() {
    using update::InstallerStep;
    QString text = m_state.status();
    // Stays empty when a step has no colour of its own; the label then keeps the one it has.
    std::optional<TMessageType> colour;
    const update::TDownLoadFile* item = m_state.currentItem;
    const int index = m_state.currentIndex;
    const int count = m_thread ? m_thread->Count() : 0;
    switch (m_state.step.load()) {
        case InstallerStep::DownLoad:
            if (item) {
                // One reading per tick, so the text and the bar agree.
                const qint64 current = item->WorkCountCur();
                const qint64 maximum = item->WorkCountMax();
                const update::TDownLoadStep step = item->Step();
                if (step == update::TDownLoadStep::dDownLoad) {
                    // For example, 1572864 of 3145728 bytes reads as 1.50 MB/3.00 MB. The name
                    // goes in as UTF-8, which asprintf expects for %s.
                    text = QString::asprintf("正在下载 %s (%.2f MB/%.2f MB)", item->FileName.toUtf8().constData(),
                                             double(current) / kMegabyte, double(maximum) / kMegabyte);
                    colour = TMessageType::mtWaringin;
                } else if (step == update::TDownLoadStep::dUnZipFile) {
                    text = QStringLiteral("正在解压缩 %1 (%2/%3)").arg(item->FileName).arg(current).arg(maximum);
                    colour = TMessageType::mtNormal;
                }
                emit progress(maximum, current);
                // A file being unpacked counts as fetched: with index 2 of 5 the bar stands at 2
                // during the download and at 3 during unpacking.
                emit overallProgress(count, index + (step == update::TDownLoadStep::dUnZipFile ? 1 : 0));
            } else {
                emit overallProgress(count, 0);
            }
            break;
        case InstallerStep::Finish:
            // Merging is measured against the number of configuration files, not against the
            // download count used above.
            emit overallProgress(m_thread ? m_thread->ConfigFileCount() : 0, index);
            if (item) {
                const qint64 current = item->WorkCountCur();
                const qint64 maximum = item->WorkCountMax();
                emit progress(maximum, current);
                text = QStringLiteral("正在合并 %1 (%2/%3)").arg(item->FileName).arg(current).arg(maximum);
                colour = TMessageType::mtNormal;
            }
            break;
        case InstallerStep::Done:
            emit labelText(text);
            emit progressFilled();
            // The clean-up waits for the next tick, so the full bars are shown before the thread
            // is dropped.
            m_state.step = InstallerStep::CleanUp;
            return;
        case InstallerStep::CleanUp:
            emit labelText(text);
            emit labelColour(TMessageType::mtNormal);
            // Stopped first, so no further tick follows the clean-up. With m_thread empty again,
            // OpenDown can start another run.
            m_timer.stop();
            m_thread.reset();
            emit serverTreeEnabled(true);
            return;
        default:
            break;
    }
    emit labelText(text);
    if (colour)
        emit labelColour(*colour);
}

}  // namespace oru::core
