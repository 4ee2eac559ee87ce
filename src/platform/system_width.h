// Whether the system is a 64-bit one: it picks the first-aid package and folder names.
#pragma once

namespace oru::platform {

// True on a 64-bit system (on Windows: a 64-bit Windows, whatever the launcher's own build).
bool IsWindows64();

}  // namespace oru::platform
