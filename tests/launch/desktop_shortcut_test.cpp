// The desktop entry written for the launcher copy.
#include <gtest/gtest.h>
#include <QFile>
#include <QTemporaryDir>

#include "launch/desktop_shortcut.h"
#include "support/test_files.h"

using namespace oru::launch;

namespace {

TEST(LaunchDesktopShortcut, EntryQuotesTheTarget) {
    // The target holds each character that needs care in Exec. A quote, dollar sign or backslash
    // first gets a backslash for the quoted argument, then each backslash is doubled for the
    // entry's string value. One backslash in the path thus ends up as four, and a percent sign as
    // two.
    const QString text = DesktopEntryText(QStringLiteral("/home/p/Game Client 一/Oru \"100%\" $x\\y"),
                                          QStringLiteral("龙腾\n传奇"), QStringLiteral("/icons/oru.png"));
    EXPECT_EQ(text, QStringLiteral("[Desktop Entry]\nType=Application\nName=龙腾\\n传奇\n"
                                   "Exec=\"/home/p/Game Client 一/Oru \\\\\"100%%\\\\\" \\\\$x\\\\\\\\y\"\n"
                                   "Path=/home/p/Game Client 一\nIcon=/icons/oru.png\nTerminal=false\n"));
    // An empty icon path leaves out the whole Icon line.
    EXPECT_FALSE(DesktopEntryText(QStringLiteral("/a/b"), QStringLiteral("t"), QString()).contains("Icon="));
}

TEST(LaunchDesktopShortcut, ExistingShortcutIsLeftAlone) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("Oru 龙腾.desktop"));
    // The title becomes the file name, with .desktop added.
    ASSERT_TRUE(CreateDesktopShortcut(dir.path(), QStringLiteral("/games/Oru"), QStringLiteral("Oru 龙腾"), {}));
    EXPECT_EQ(oru::testing::readAll(path),
              DesktopEntryText(QStringLiteral("/games/Oru"), QStringLiteral("Oru 龙腾"), {}).toUtf8());
    EXPECT_TRUE(QFile::permissions(path) & QFileDevice::ExeOwner);

    oru::testing::writeAll(path, "points elsewhere");
    // False here means that nothing was written, which is no error when the shortcut exists
    // already. The last call gets false too, because its desktop folder does not exist.
    EXPECT_FALSE(CreateDesktopShortcut(dir.path(), QStringLiteral("/games/Oru"), QStringLiteral("Oru 龙腾"), {}));
    EXPECT_EQ(oru::testing::readAll(path), QByteArray("points elsewhere"));
    EXPECT_FALSE(CreateDesktopShortcut(dir.filePath(QStringLiteral("no desktop")), QStringLiteral("/games/Oru"),
                                       QStringLiteral("Oru"), {}));
}

}  // namespace
