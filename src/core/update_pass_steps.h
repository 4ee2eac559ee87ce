// The file update passes as the start-up check runs them: the on-demand registry, the system files and the
// background files, reported through the long job's signals.
#pragma once

#include "config/site_settings.h"
#include "core/update_passes.h"
#include "update/file_update_passes.h"

namespace oru::core {

class UpdatePassSteps : public IUpdatePasses {
    Q_OBJECT
public:
    explicit UpdatePassSteps(config::UpdateSettings settings, QObject* parent = nullptr);

    void RegisterDownIfNeedItems(const directory::TServerInfo& info, const LaunchContext& launch) override;
    bool HasSysFiles(const directory::TServerInfo& info) const override;
    JobResult UpdateSysFiles(const directory::TServerInfo& info, const LaunchContext& launch) override;
    bool HasBgFiles(const directory::TServerInfo& info) const override;
    JobResult UpdateBgFiles(const directory::TServerInfo& info, const LaunchContext& launch) override;
    void cancel() override;

    const update::TFileDownManager& FileDownManager() const { return m_passes.FileDownManager(); }

private:
    update::FileUpdatePasses m_passes;
};

}  // namespace oru::core
