// What the controller needs of the game start: starting the client with a result, and the desktop shortcut of the
// start-up check.
#pragma once

#include <QString>

#include "core/launcher_state.h"
#include "core/reporter.h"

namespace oru::directory {
class TServerInfo;
}

namespace oru::core {

struct StartResult {
    qint64 processId = 0;     // the started process; 0 when nothing started
    QString error;            // why nothing started; empty when there was nothing to start
    bool messageBox = false;  // the error is a refusal shown in a message box, not on the status line

    bool started() const { return processId > 0; }
};

class IGameLauncher : public Reporter {
public:
    using Reporter::Reporter;

    // Reads the client folder and type, the signed-in session, the selected server and the display settings; clears
    // the session's user id once the start is under way. runningClients: the game processes still running.
    virtual StartResult StartGame(LauncherState& state, const directory::TServerInfo& info, int runningClients) = 0;
    virtual void CreateDesktopShortcut(const QString& target, const QString& title) = 0;
};

// Until the game start is wired in: nothing starts and no shortcut is made.
class NoGameLauncher : public IGameLauncher {
public:
    StartResult StartGame(LauncherState&, const directory::TServerInfo&, int) override { return {}; }
    void CreateDesktopShortcut(const QString&, const QString&) override {}
};

}  // namespace oru::core
