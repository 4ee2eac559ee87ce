// The game start: refusals, the game-start record and the environment file, then the client process; also the
// desktop shortcut of the start-up check.
#pragma once

#include "config/site_settings.h"
#include "core/game_launcher.h"
#include "platform/platform.h"

namespace oru::core {

class GameStart : public IGameLauncher {
    Q_OBJECT
public:
    // platform outlives this object; the site sections are copied.
    GameStart(platform::Platform& platform,
              config::CodecPasswords codec,
              config::EnvSettings env,
              config::PlatformSettings platformSettings,
              QObject* parent = nullptr);

    StartResult StartGame(LauncherState& state, const directory::TServerInfo& info, int runningClients) override;
    void CreateDesktopShortcut(const QString& target, const QString& title) override;

private:
    platform::Platform& m_platform;
    config::CodecPasswords m_codec;
    config::EnvSettings m_env;
    config::PlatformSettings m_platformSettings;
};

}  // namespace oru::core
