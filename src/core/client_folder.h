// What the controller needs of client detection: the launcher's file information and the client folder steps.
#pragma once

#include <QString>

namespace oru::core {

class IClientFolder {
public:
    virtual ~IClientFolder() = default;

    // The launcher's file name, folder and version text.
    virtual void CollectLauncherFileInfo() = 0;
    // Picks the client executable's name from the client type.
    virtual void ChooseClientExecutable() = 0;
    // Finds or creates the client folder; true when the launcher already lies inside it.
    virtual bool ResolveClientFolder() = 0;
    virtual void PlaceLauncherCopy(const QString& copyName) = 0;
    virtual void RepairClientExecutable() = 0;
    // The client folder with a trailing separator; empty while unknown.
    virtual QString ClientFolder() const = 0;
};

// Until client detection is wired in: the launcher is treated as inside its client folder, nothing is copied.
class NoClientFolder : public IClientFolder {
public:
    void CollectLauncherFileInfo() override {}
    void ChooseClientExecutable() override {}
    bool ResolveClientFolder() override { return true; }
    void PlaceLauncherCopy(const QString&) override {}
    void RepairClientExecutable() override {}
    QString ClientFolder() const override { return QString(); }
};

}  // namespace oru::core
