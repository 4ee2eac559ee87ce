// What the controller needs of the game start: starting the game, the first-aid tool and the desktop shortcut.
#pragma once

#include <QString>

namespace oru::core {

class IGameLauncher {
public:
    virtual ~IGameLauncher() = default;

    virtual void StartGame() = 0;
    virtual void Start360() = 0;
    virtual void CreateDesktopShortcut(const QString& target, const QString& title) = 0;
};

// Until the game start is wired in: nothing starts and no shortcut is made.
class NoGameLauncher : public IGameLauncher {
public:
    void StartGame() override {}
    void Start360() override {}
    void CreateDesktopShortcut(const QString&, const QString&) override {}
};

}  // namespace oru::core
