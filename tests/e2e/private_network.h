// Moves the test process into a network namespace of its own, where only the loopback interface exists.
#pragma once

#include <QString>

namespace oru::e2e {

// Must run before any thread exists. True when the process now has a private network with 127.0.0.1 up; false
// (with *why) when the system does not allow it, and the process stays where it was.
bool EnterPrivateNetwork(QString* why);

// Whether EnterPrivateNetwork succeeded in this process.
bool InPrivateNetwork();

}  // namespace oru::e2e
