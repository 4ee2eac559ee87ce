// Opening addresses: the registered browser first, the default handler when there is none or its file is missing.
#include <gtest/gtest.h>

#include "core/open_url.h"
#include "platform/fake/fake_platform.h"

namespace {

// Checks how an address gets opened in two steps: the registered browser command is parsed into a
// program path, then either that program is started or the address goes to the default handler. A
// command without a pair of quotes parses to an empty path, and the second test shows such a
// command ending at the default handler. The fake platform records both outcomes, so each case
// asserts that one happened and the other did not.
TEST(OpenURL, BrowserPathIsTheTextBetweenTheFirstTwoQuotes) {
    EXPECT_EQ(oru::core::BrowserPathFromCommand(QStringLiteral("\"C:\\b\\firefox.exe\" -osint -url \"%1\"")),
              QStringLiteral("C:\\b\\firefox.exe"));
    EXPECT_EQ(oru::core::BrowserPathFromCommand(QStringLiteral("C:\\b\\iexplore.exe %1")), QString());
    EXPECT_EQ(oru::core::BrowserPathFromCommand(QStringLiteral("x \"only one")), QString());
    EXPECT_EQ(oru::core::BrowserPathFromCommand(QString()), QString());
}

TEST(OpenURL, FallsBackToTheDefaultHandler) {
    const QString url = QStringLiteral("http://127.0.0.1:8080/news");
    struct Case {
        const char* name;
        QString command;
        bool browserExists;
        bool expectBrowser;
        bool expectDefault;
    };
    const QList<Case> cases = {
        {"registered browser", QStringLiteral("\"/opt/b/browser\" %u"), true, true, false},
        {"browser file missing", QStringLiteral("\"/opt/b/browser\" %u"), false, false, true},
        {"command without quotes", QStringLiteral("/opt/b/browser %u"), true, false, true},
        {"no browser registered", QString(), true, false, true},
    };
    for (const Case& c : cases) {
        oru::platform::FakePlatform platform;
        platform.browser = c.command;
        // The file also exists in the case without quotes, so that fallback comes from the parse
        // and not from a missing file.
        if (c.browserExists)
            platform.existingPrograms = {QStringLiteral("/opt/b/browser")};
        oru::core::OpenURL(platform, url);
        EXPECT_EQ(platform.startedProcesses.size(), c.expectBrowser ? 1 : 0) << c.name;
        if (c.expectBrowser) {
            EXPECT_EQ(platform.startedProcesses[0].program, QStringLiteral("/opt/b/browser")) << c.name;
            // The address is the sole argument; the `%u` after the closing quote is not passed on.
            EXPECT_EQ(platform.startedProcesses[0].arguments, QStringList{url}) << c.name;
        }
        EXPECT_EQ(platform.openedWithDefaultHandler, c.expectDefault ? QStringList{url} : QStringList{}) << c.name;
    }
}

}  // namespace
