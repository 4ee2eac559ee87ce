// Opening an address in the user's browser.
#include "core/open_url.h"

#include "platform/platform.h"

namespace oru::core {

// Opens an address with the program named in the platform's browser command. Only the quoted path
// is taken from that command, its other arguments are dropped, and the address becomes the sole
// argument.
QString BrowserPathFromCommand(const QString& command) {
    const qsizetype first = command.indexOf(u'"');
    if (first < 0)
        return QString();
    const qsizetype second = command.indexOf(u'"', first + 1);
    if (second < 0)
        return QString();
    return command.mid(first + 1, second - first - 1);
}

void OpenURL(platform::Platform& platform, const QString& url) {
    const QString browser = BrowserPathFromCommand(platform.browserCommand());
    if (!browser.isEmpty()) {
        // Only NotFound goes on to the default handler; a browser that exists but fails to start
        // ends the attempt.
        if (platform.startProcess(browser, {url}) == platform::StartResult::NotFound)
            platform.openWithDefaultHandler(url);
        return;
    }
    platform.openWithDefaultHandler(url);
}

}  // namespace oru::core
