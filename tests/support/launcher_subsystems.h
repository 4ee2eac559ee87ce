// The controller's subsystems as the launcher builds them, for tests that then swap some of them for fakes before
// handing them to the controller.
#pragma once

#include <memory>

#include "config/site_settings.h"
#include "core/directory_subsystem.h"
#include "core/launcher_state.h"
#include "core/subsystems.h"

namespace oru::testing {

// The real gate link (or `gate`) and server directory with `site`'s sections; the launcher's own placeholders for
// the rest.
inline core::Subsystems launcherSubsystems(core::LauncherState& state,
                                           std::unique_ptr<gatelink::GateLink> gate = nullptr,
                                           const config::SiteSettings& site = config::SiteSettings::defaults()) {
    using namespace oru::core;
    Subsystems s;
    s.gate = gate ? std::move(gate) : std::make_unique<gatelink::GateLink>(site.gate(), site.codec());
    s.directory = std::make_unique<DirectorySubsystem>(state.launch, state.settings, state.server, *s.gate,
                                                       site.directory(), site.env(), site.codec());
    s.clientFolder = std::make_unique<NoClientFolder>();
    s.installer = std::make_unique<NoClientInstaller>();
    s.selfUpdater = std::make_unique<NoSelfUpdater>();
    s.updatePasses = std::make_unique<NoUpdatePasses>();
    s.launcher = std::make_unique<NoGameLauncher>();
    s.account = std::make_unique<account::NoAccountService>();
    s.accountDialogs = std::make_unique<NoAccountDialogs>();
    return s;
}

}  // namespace oru::testing
