// What the start-up check needs of the launcher's self-update.
#pragma once

#include "core/launch_context.h"
#include "core/long_job.h"

namespace oru::core {

struct SelfUpdateResult {
    enum class Outcome {
        UpToDate,  // nothing newer: the start-up check goes on
        Replaced,  // a new launcher was fetched and its replacement script started: the launcher must end
        Failed,    // the check or the download failed; the start-up check goes on with this launcher
    };
    Outcome outcome = Outcome::UpToDate;
    QString error;

    bool replaced() const { return outcome == Outcome::Replaced; }
};

class ISelfUpdater : public LongJob {
public:
    using LongJob::LongJob;

    virtual SelfUpdateResult UpdateMySelf(const LaunchContext& launch) = 0;
};

// Until self-update is wired in: the launcher is always the newest.
class NoSelfUpdater : public ISelfUpdater {
public:
    SelfUpdateResult UpdateMySelf(const LaunchContext&) override { return {}; }
    void cancel() override {}
};

}  // namespace oru::core
