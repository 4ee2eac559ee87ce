// Client detection for the start-up check: the launcher's own file information and the three client folder steps,
// over the launch functions and the machine registry.
#pragma once

#include <memory>

#include "core/client_folder.h"
#include "platform/machine_registry.h"

namespace oru::core {

class ClientFolderSteps : public IClientFolder {
public:
    explicit ClientFolderSteps(std::unique_ptr<platform::IMachineRegistry> registry);

    void CollectLauncherFileInfo(LaunchContext& launch) override;
    void ChooseClientExecutable(LaunchContext& launch) override;
    bool ResolveClientFolder(LaunchContext& launch) override;
    void PlaceLauncherCopy(const LaunchContext& launch, const QString& copyName) override;
    void RepairClientExecutable(const LaunchContext& launch) override;

private:
    std::unique_ptr<platform::IMachineRegistry> m_registry;
};

}  // namespace oru::core
