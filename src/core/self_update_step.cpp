// The launcher's self-update step.
#include "core/self_update_step.h"

#include <QCoreApplication>

#include "core/directory_service.h"
#include "platform/platform.h"

namespace oru::core {

// Adapts the update subsystem to the interface the start-up check calls. Status and progress
// signals are passed straight on, while a run copies the launch paths and process id into a
// context and translates the outcome back. The server information is read at the moment of the
// run, so the directory must have been fetched before.
SelfUpdateStep::SelfUpdateStep(const IDirectoryService& directory,
                               platform::Platform& platform,
                               config::UpdateSettings settings,
                               QObject* parent)
    : ISelfUpdater(parent), m_directory(directory), m_update(platform, platform, std::move(settings)) {
    connect(&m_update, &update::SelfUpdate::status, this, &Reporter::status);
    connect(&m_update, &update::SelfUpdate::progress, this, &LongJob::progress);
}

SelfUpdateResult SelfUpdateStep::UpdateMySelf(const LaunchContext& launch) {
    update::SelfUpdateContext context;
    context.launcherPath = launch.launcherPath;
    context.homeFolder = launch.homeFolder;
    context.rarLibraryFile = launch.rarLibraryFile;
    context.processId = QCoreApplication::applicationPid();
    switch (m_update.UpdateMySelf(m_directory.ServerInfo(), context)) {
        case update::SelfUpdateOutcome::Replaced:
            return {SelfUpdateResult::Outcome::Replaced, QString()};
        case update::SelfUpdateOutcome::Failed:
            return {SelfUpdateResult::Outcome::Failed, QStringLiteral("the launcher update failed")};
        case update::SelfUpdateOutcome::UpToDate:
            break;
    }
    // Reached when there is nothing newer: a default result means UpToDate with an empty error.
    return {};
}

void SelfUpdateStep::cancel() {
    m_update.cancel();
}

}  // namespace oru::core
