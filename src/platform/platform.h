// What the launcher needs of the operating system, in the launcher's own terms: the focused interfaces in one, for
// the code that uses several of them. One real implementation per system, and a fake for tests.
#pragma once

#include "platform/clock.h"
#include "platform/displays.h"
#include "platform/files.h"
#include "platform/instances.h"
#include "platform/processes.h"

namespace oru::platform {

class Platform : public Instances, public Displays, public Files, public Processes, public Clock {};

}  // namespace oru::platform
