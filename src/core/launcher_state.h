// The process-wide values the controller owns and hands by reference to the subsystems that read or change them.
#pragma once

#include "account/account_session.h"
#include "core/launch_context.h"
#include "core/local_settings.h"
#include "directory/selected_server.h"

namespace oru::core {

struct LauncherState {
    LaunchContext launch;
    LocalSettings settings;  // the player's values, with the game's display settings
    account::AccountSession session;
    directory::SelectedServer server;  // recorded by server selection, read by the game start
};

}  // namespace oru::core
