// The operating system description every account request carries as "os".
#pragma once

#include <QString>

#include "platform/machine_facts.h"

namespace oru::identity {

// "Microsoft Windows " + the name the version table gives + " " + the service pack.
QString WindowsOsName(const platform::WindowsVersion& version);

// The Windows form where the system has a Windows version record, else the system's own description.
QString GetOSName(const platform::MachineFacts& machine);

}  // namespace oru::identity
