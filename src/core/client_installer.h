// What the controller needs of the client package installer.
#pragma once

namespace oru::core {

class IClientInstaller {
public:
    virtual ~IClientInstaller() = default;

    // Opens the installer as the start-up check does (first-aid when the client is missing).
    virtual void DoHttp() = 0;
    // Opens the installer in its normal mode (the repair button).
    virtual void RepairClient() = 0;
};

// Until the installer is wired in: nothing is installed or repaired.
class NoClientInstaller : public IClientInstaller {
public:
    void DoHttp() override {}
    void RepairClient() override {}
};

}  // namespace oru::core
