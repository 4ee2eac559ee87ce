// What the start-up check needs of the file update passes: the download-if-needed items, then the system files and
// the background files of the server information.
#pragma once

#include "core/launch_context.h"
#include "core/long_job.h"

namespace oru::directory {
class TServerInfo;
}

namespace oru::core {

class IUpdatePasses : public LongJob {
public:
    using LongJob::LongJob;

    // Registers every enabled download-if-needed update item with the update-file download manager.
    virtual void RegisterDownIfNeedItems(const directory::TServerInfo& info, const LaunchContext& launch) = 0;
    virtual bool HasSysFiles(const directory::TServerInfo& info) const = 0;
    virtual JobResult UpdateSysFiles(const directory::TServerInfo& info, const LaunchContext& launch) = 0;
    virtual bool HasBgFiles(const directory::TServerInfo& info) const = 0;
    virtual JobResult UpdateBgFiles(const directory::TServerInfo& info, const LaunchContext& launch) = 0;
};

// Until the update passes are wired in: there are no files to update.
class NoUpdatePasses : public IUpdatePasses {
public:
    void RegisterDownIfNeedItems(const directory::TServerInfo&, const LaunchContext&) override {}
    bool HasSysFiles(const directory::TServerInfo&) const override { return false; }
    JobResult UpdateSysFiles(const directory::TServerInfo&, const LaunchContext&) override { return JobResult::done(); }
    bool HasBgFiles(const directory::TServerInfo&) const override { return false; }
    JobResult UpdateBgFiles(const directory::TServerInfo&, const LaunchContext&) override { return JobResult::done(); }
    void cancel() override {}
};

}  // namespace oru::core
