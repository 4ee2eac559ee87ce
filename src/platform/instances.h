// Single instance per title, and raising the launchers that already run when another one starts.
#pragma once

#include <QString>
#include <functional>

namespace oru::platform {

class Instances {
public:
    virtual ~Instances() = default;

    // Takes the title's instance lock for the rest of the process; false when another launcher with this title
    // holds it. Also starts listening for activation requests of later starts.
    virtual bool acquireInstance(const QString& title) = 0;
    // Asks every running launcher, of any title, to raise its splash window.
    virtual void activateRunningLaunchers() = 0;
    // Called on the window thread when another start asks this launcher to come forward.
    virtual void setActivationHandler(std::function<void()> handler) = 0;
};

}  // namespace oru::platform
