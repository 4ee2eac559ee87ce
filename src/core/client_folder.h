// What the start-up check needs of client detection: the launcher's file information and the client folder steps,
// each reading and filling the launch context.
#pragma once

#include <QString>

#include "core/launch_context.h"

namespace oru::core {

class IClientFolder {
public:
    virtual ~IClientFolder() = default;

    // Fills launch.launcherFile from the running launcher's file.
    virtual void CollectLauncherFileInfo(LaunchContext& launch) = 0;
    // Sets launch.clientExecutable from the client type.
    virtual void ChooseClientExecutable(LaunchContext& launch) = 0;
    // Finds or creates the client folder (launch.clientFolder); true when the launcher already lies inside it.
    virtual bool ResolveClientFolder(LaunchContext& launch) = 0;
    virtual void PlaceLauncherCopy(const LaunchContext& launch, const QString& copyName) = 0;
    virtual void RepairClientExecutable(const LaunchContext& launch) = 0;
};

// Until client detection is wired in: the launcher is treated as inside its client folder, nothing is copied.
class NoClientFolder : public IClientFolder {
public:
    void CollectLauncherFileInfo(LaunchContext&) override {}
    void ChooseClientExecutable(LaunchContext&) override {}
    bool ResolveClientFolder(LaunchContext&) override { return true; }
    void PlaceLauncherCopy(const LaunchContext&, const QString&) override {}
    void RepairClientExecutable(const LaunchContext&) override {}
};

}  // namespace oru::core
