// The subsystems the controller coordinates: built once (app/main.cpp, or a test with fakes) and handed to the
// controller's constructor, which owns them from then on.
#pragma once

#include <memory>

#include "core/account_dialogs.h"
#include "account/i_account_service.h"
#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/directory_service.h"
#include "core/game_launcher.h"
#include "core/self_updater.h"
#include "core/update_passes.h"
#include "gatelink/gate_link.h"

namespace oru::core {

struct Subsystems {
    // First, so it outlives the directory, which connects through it (as a directory::IGateConnector).
    std::unique_ptr<gatelink::GateLink> gate;
    std::unique_ptr<IDirectoryService> directory;
    std::unique_ptr<IClientFolder> clientFolder;
    std::unique_ptr<IClientInstaller> installer;
    std::unique_ptr<ISelfUpdater> selfUpdater;
    std::unique_ptr<IUpdatePasses> updatePasses;
    std::unique_ptr<IGameLauncher> launcher;
    std::unique_ptr<account::IAccountService> account;
    std::unique_ptr<IAccountDialogs> accountDialogs;

    // True when every subsystem is there.
    bool complete() const {
        return gate && directory && clientFolder && installer && selfUpdater && updatePasses && launcher && account &&
               accountDialogs;
    }
};

}  // namespace oru::core
