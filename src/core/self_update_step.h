// The launcher's self-update as the start-up check runs it: the server information comes from the directory, the
// status texts and the current bar from the update subsystem.
#pragma once

#include "config/site_settings.h"
#include "core/self_updater.h"
#include "update/self_update.h"

namespace oru::platform {
class Platform;
}

namespace oru::core {

class IDirectoryService;

class SelfUpdateStep : public ISelfUpdater {
    Q_OBJECT
public:
    // directory and platform outlive this object.
    SelfUpdateStep(const IDirectoryService& directory,
                   platform::Platform& platform,
                   config::UpdateSettings settings,
                   QObject* parent = nullptr);

    SelfUpdateResult UpdateMySelf(const LaunchContext& launch) override;
    void cancel() override;

private:
    const IDirectoryService& m_directory;
    update::SelfUpdate m_update;
};

}  // namespace oru::core
