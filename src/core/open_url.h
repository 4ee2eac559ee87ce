// Opening an address in the user's browser, with the system's default handler as the fallback.
#pragma once

#include <QString>

namespace oru::platform {
class Platform;
}

namespace oru::core {

// The browser path of a browser command: the text between its first two double quotes; empty with fewer quotes.
QString BrowserPathFromCommand(const QString& command);

// Starts the registered browser with the address; when there is none, or its file is missing, the address goes to the
// default handler. Failures are not reported.
void OpenURL(platform::Platform& platform, const QString& url);

}  // namespace oru::core
