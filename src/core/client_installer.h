// What the controller needs of the client package installer: a long job in first-aid or normal mode.
#pragma once

#include "core/launch_context.h"
#include "core/long_job.h"

namespace oru::core {

class IClientInstaller : public LongJob {
public:
    using LongJob::LongJob;

    // Opens the installer as the start-up check does (first-aid when the client is missing); returns when it ends.
    virtual JobResult DoHttp(const LaunchContext& launch) = 0;
    // Opens the installer in its normal mode (the repair button).
    virtual JobResult RepairClient(const LaunchContext& launch) = 0;
};

// Until the installer is wired in: there is nothing to install or repair.
class NoClientInstaller : public IClientInstaller {
public:
    JobResult DoHttp(const LaunchContext&) override { return JobResult::done(); }
    JobResult RepairClient(const LaunchContext&) override { return JobResult::done(); }
    void cancel() override {}
};

}  // namespace oru::core
