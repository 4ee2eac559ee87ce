// Host name resolution and the IPv4 address test used when a server is selected.
#pragma once

#include <QString>

namespace oru::directory {

// The dotted text of the last IPv4 address the lookup answers, empty when it fails or times out. Waits in a local
// event loop that excludes user input, so the window keeps painting.
QString ResolveHostAddress(const QString& host, int timeoutMs = 10000);

// True when a dotted IPv4 address occurs anywhere in the text (the pattern is not anchored).
bool IsIPv4Address(const QString& text);

}  // namespace oru::directory
