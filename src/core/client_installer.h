// What the controller needs of the client package installer: it runs on its own thread, opened by the start-up
// check, the repair button and the first-aid button, and shows its progress through these signals.
#pragma once

#include "common/message_type.h"
#include "core/launch_context.h"
#include "core/long_job.h"

namespace oru::core {

class IClientInstaller : public LongJob {
    Q_OBJECT
public:
    using LongJob::LongJob;

    // Each opens the installer and returns at once: the start-up check and the repair button in the normal mode,
    // the first-aid button in the first-aid mode. While a run is going, another open only disables the tree.
    virtual void DoHttp(const LaunchContext& launch) = 0;
    virtual void RepairClient(const LaunchContext& launch) = 0;
    virtual void Start360(const LaunchContext& launch) = 0;

signals:
    // The status label's text, its colour unchanged.
    void labelText(const QString& text);
    // The status label's colour, in the colour of a message type.
    void labelColour(oru::TMessageType type);
    // The overall bar (the current bar follows LongJob::progress).
    void overallProgress(qint64 maximum, qint64 position);
    // Both bars are shown full.
    void progressFilled();
    void serverTreeEnabled(bool enabled);
    // A message box (caption "提示", error icon): the first-aid tool could not be started.
    void errorMessage(const QString& text);
};

// A launcher without an installer: nothing to install or repair.
class NoClientInstaller : public IClientInstaller {
public:
    void DoHttp(const LaunchContext&) override {}
    void RepairClient(const LaunchContext&) override {}
    void Start360(const LaunchContext&) override {}
    void cancel() override {}
};

}  // namespace oru::core
