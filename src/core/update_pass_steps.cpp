// The file update passes of the start-up check.
#include "core/update_pass_steps.h"

#include "directory/server_info.h"

namespace oru::core {

namespace {

// A share-page item keeps the address its page resolved to for the rest of the run, so the passes write to the
// model that the directory owns (it is never a const object).
directory::TServerInfo& writable(const directory::TServerInfo& info) {
    return const_cast<directory::TServerInfo&>(info);
}

JobResult resultOf(bool ranToTheEnd) {
    return ranToTheEnd ? JobResult::done() : JobResult::failed(QStringLiteral("the update pass did not end normally"));
}

}  // namespace

UpdatePassSteps::UpdatePassSteps(config::UpdateSettings settings, QObject* parent)
    : IUpdatePasses(parent), m_passes(std::move(settings)) {
    connect(&m_passes, &update::FileUpdatePasses::status, this, &Reporter::status);
    connect(&m_passes, &update::FileUpdatePasses::passStarted, this, &LongJob::passStarted);
    connect(&m_passes, &update::FileUpdatePasses::fileStarted, this, &LongJob::fileStarted);
    connect(&m_passes, &update::FileUpdatePasses::fileFinished, this, &LongJob::fileFinished);
    connect(&m_passes, &update::FileUpdatePasses::progress, this, &LongJob::progress);
    connect(&m_passes, &update::FileUpdatePasses::itemStarted, this, &LongJob::itemStarted);
    connect(&m_passes, &update::FileUpdatePasses::itemFinished, this, &LongJob::itemFinished);
}

void UpdatePassSteps::RegisterDownIfNeedItems(const directory::TServerInfo& info, const LaunchContext&) {
    m_passes.RegisterDownIfNeedItems(info);
}

bool UpdatePassSteps::HasSysFiles(const directory::TServerInfo& info) const {
    return info.SysFileCount() > 0;
}

JobResult UpdatePassSteps::UpdateSysFiles(const directory::TServerInfo& info, const LaunchContext& launch) {
    return resultOf(m_passes.UpdateSysFiles(writable(info), launch.homeFolder, launch.rarLibraryFile));
}

bool UpdatePassSteps::HasBgFiles(const directory::TServerInfo& info) const {
    return info.BgFileCount() > 0;
}

JobResult UpdatePassSteps::UpdateBgFiles(const directory::TServerInfo& info, const LaunchContext& launch) {
    return resultOf(m_passes.UpdateBgFiles(writable(info), launch.homeFolder, launch.rarLibraryFile));
}

void UpdatePassSteps::cancel() {
    m_passes.cancel();
}

}  // namespace oru::core
