// The Linux platform's display, files, browser and process facilities.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QThread>
#include <optional>
#include <utility>
#include <vector>

#include "config/site_settings.h"
#include "platform/linux/linux_displays.h"
#include "platform/linux/linux_files.h"
#include "platform/linux/linux_processes.h"

using oru::platform::LinuxDisplays;
using oru::platform::LinuxFiles;
using oru::platform::LinuxProcesses;
using oru::platform::StartResult;

namespace {

// Creates the parent folders as well. It has to return void because ASSERT_TRUE leaves the
// function with a plain return.
void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    // Adds the execute bit to the permissions the file already has.
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

// Sets environment variables for one test and restores them when it ends.
class ScopedEnvironment {
public:
    ScopedEnvironment() = default;
    // A copy would restore the same variables a second time, possibly after another test has
    // changed them.
    ScopedEnvironment(const ScopedEnvironment&) = delete;
    ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;
    ~ScopedEnvironment() {
        // Goes backwards so that a variable set twice ends at its first value. With A=1 set to 2
        // and then 3, the saved values are 1 and 2; restoring 2 and then 1 is right, while the
        // other order would leave 2.
        for (auto it = m_saved.crbegin(); it != m_saved.crend(); ++it) {
            if (it->second)
                qputenv(it->first, *it->second);
            else
                qunsetenv(it->first);
        }
    }
    void set(const char* name, const QString& value) {
        // Saved before the overwrite. An unset variable is kept as nullopt, apart from one set to
        // an empty value, so that it is removed again and not left empty.
        m_saved.emplace_back(name, qEnvironmentVariableIsSet(name) ? std::optional(qgetenv(name)) : std::nullopt);
        qputenv(name, value.toUtf8());
    }

private:
    // Keeps only the pointers to the names, which therefore have to outlive this object; string
    // literals do.
    std::vector<std::pair<const char*, std::optional<QByteArray>>> m_saved;
};

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Polls until the file ends with a newline. Existence is not enough, because the shell creates the
// target of a redirection before echo writes to it. Returns empty bytes after ten seconds.
QByteArray waitForFile(const QString& path) {
    QDeadlineTimer deadline(10000);
    while (!deadline.hasExpired()) {
        QFile file(path);
        if (file.open(QIODevice::ReadOnly)) {
            const QByteArray bytes = file.readAll();
            if (bytes.endsWith('\n'))
                return bytes;
        }
        QThread::msleep(20);
    }
    return QByteArray();
}

TEST(LinuxPlatform, DisplayHasADepthAndAtLeastTheScreenSizeAsMode) {
    LinuxDisplays platform;
    const int depth = platform.colourDepth();
    EXPECT_GT(depth, 0);
    EXPECT_NE(depth, 24) << "24-bit visuals count as 32 bits per pixel";
    const QList<oru::platform::DisplayMode> modes = platform.displayModes();
    ASSERT_FALSE(modes.isEmpty());
    EXPECT_GT(modes.first().width, 0);
    // Modes carry the same value as colourDepth(), so the two can be compared directly.
    EXPECT_EQ(modes.first().bitsPerPixel, depth);
    // Any value but 0 reports failure.
    EXPECT_NE(platform.setColourDepth(16), 0) << "the depth cannot change at run time";
}

TEST(LinuxPlatform, NoDriveLettersAndTemporaryFolderEndsWithASeparator) {
    LinuxFiles platform;
    EXPECT_TRUE(platform.systemFolder().isEmpty());
    EXPECT_FALSE(platform.isFixedDrive(QStringLiteral("D:/")));
    EXPECT_TRUE(platform.tempPath().endsWith(u'/'));
    const QString guid = platform.newGuidText();
    // 32 characters leave no room for the hyphens and braces of the usual GUID notation.
    EXPECT_EQ(guid.size(), 32);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_NE(guid, platform.newGuidText());
}

TEST(LinuxPlatform, WindowsProgramsStartThroughTheExeRunner) {
    QTemporaryDir dir;
    const QString runner = dir.filePath(QStringLiteral("runner.sh"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    // The runner records its arguments in a file; the newline from echo is what waitForFile looks
    // for.
    writeFile(runner, "#!/bin/sh\necho \"$@\" > '" + record.toUtf8() + "'\n", true);
    // The upper-case extension shows that the choice of the runner does not depend on case.
    const QString game = dir.filePath(QStringLiteral("Game.EXE"));
    writeFile(game, "MZ");

    oru::config::PlatformSettings settings = oru::config::SiteSettings::defaults();
    settings.exeRunner = runner;

    LinuxProcesses platform(settings);
    EXPECT_EQ(platform.startProcess(game, {QStringLiteral("-x")}, dir.path()), StartResult::Started);
    // The runner gets the program's path first and then its arguments. Started is returned without
    // waiting for the script to finish, hence the polling.
    EXPECT_EQ(waitForFile(record), game.toUtf8() + " -x\n");
    // The runner itself exists, so NotFound must come from a check of the program handed to it.
    EXPECT_EQ(platform.startProcess(dir.filePath(QStringLiteral("Missing.exe")), {}), StartResult::NotFound);
    EXPECT_EQ(platform.startProcess(dir.filePath(QStringLiteral("missing-tool")), {}), StartResult::NotFound);
}

TEST(LinuxPlatform, BrowserCommandComesFromTheDefaultHttpHandler) {
    QTemporaryDir dir;
    const QByteArray config = dir.filePath(QStringLiteral("config")).toUtf8();
    const QByteArray data = dir.filePath(QStringLiteral("data")).toUtf8();
    // All four XDG variables point into the temporary folder, two of them at a folder that does
    // not exist, so the browser registered on the test machine plays no part.
    ScopedEnvironment env;
    env.set("XDG_CONFIG_HOME", QString::fromUtf8(config));
    env.set("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")));
    env.set("XDG_DATA_HOME", QString::fromUtf8(data));
    env.set("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")));

    LinuxProcesses platform(oru::config::SiteSettings::defaults());
    // Asked before the files are written, on the same object as below: the second answer shows
    // that the lookup is done anew and an empty result is not kept.
    EXPECT_EQ(platform.browserCommand(), QString()) << "nothing registered";

    // The added association and the https line are decoys; only the http line under Default
    // Applications counts.
    writeFile(QString::fromUtf8(config + "/mimeapps.list"),
              "[Added Associations]\nx-scheme-handler/http=other.desktop;\n"
              "[Default Applications]\nx-scheme-handler/https=x.desktop\nx-scheme-handler/http=oru-browser.desktop;\n");
    // Exec must come from the Desktop Entry group, not from the action after it, and is returned
    // with its quotes and %u untouched.
    writeFile(QString::fromUtf8(data + "/applications/oru-browser.desktop"),
              "[Desktop Entry]\nName=B\nExec=\"/opt/oru browser/bin\" --new-window %u\n[Desktop Action x]\nExec=no\n");
    EXPECT_EQ(platform.browserCommand(), QStringLiteral("\"/opt/oru browser/bin\" --new-window %u"));
}

TEST(LinuxPlatform, DesktopShortcutIsADesktopEntryInTheXdgDesktopFolder) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    ScopedEnvironment env;
    // The $HOME in user-dirs.dirs has to resolve to the temporary folder, so that no shortcut
    // lands on the real desktop.
    env.set("HOME", home.path());
    env.set("XDG_CONFIG_HOME", home.filePath(QStringLiteral(".config")));
    writeFile(home.filePath(QStringLiteral(".config/user-dirs.dirs")),
              "# written by xdg-user-dirs-update\nXDG_DESKTOP_DIR=\"$HOME/桌面\"\n");
    const QString desktop = home.filePath(QStringLiteral("桌面"));
    ASSERT_TRUE(QDir().mkpath(desktop));
    // Blanks, '%' and '$' in the path must survive the Exec line's quoting.
    const QString folder = home.filePath(QStringLiteral("oru games/100%$x"));
    // Neither this file nor its folder is created: a shortcut can be made for a target that does
    // not exist yet.
    const QString target = folder + QStringLiteral("/奥鲁传奇.exe");

    LinuxFiles files;
    ASSERT_TRUE(files.CreateDesktopShortcut(target, QStringLiteral("奥鲁传奇")));
    const QString shortcut = desktop + QStringLiteral("/奥鲁传奇.desktop");
    const QByteArray entry = readFile(shortcut);
    const QByteArray homeBytes = home.path().toUtf8();
    // In Exec, '%' is doubled because a single one starts a field code. '$' gets a backslash from
    // the quoting, and that backslash is doubled by the string escaping, so 100%$x is stored as
    // 100%%\\$x. Path and Icon hold the plain path.
    EXPECT_EQ(entry,
              "[Desktop Entry]\n"
              "Type=Application\n"
              "Name=奥鲁传奇\n"
              "Comment=奥鲁传奇\n"
              "Exec=\"" +
                  homeBytes +
                  "/oru games/100%%\\\\$x/奥鲁传奇.exe\"\n"
                  "Path=" +
                  folder.toUtf8() +
                  "\n"
                  "Icon=" +
                  target.toUtf8() +
                  "\n"
                  "Terminal=false\n");
    EXPECT_TRUE(QFileInfo(shortcut).permissions() & QFileDevice::ExeOwner) << "shells start only executable entries";

    // One that is there already is left as it is, wherever it points.
    EXPECT_TRUE(
        files.CreateDesktopShortcut(home.filePath(QStringLiteral("elsewhere.exe")), QStringLiteral("奥鲁传奇")));
    EXPECT_EQ(readFile(shortcut), entry);

    // Without user folders the desktop is ~/Desktop; a title that is no file name and a missing desktop get none.
    QFile::remove(home.filePath(QStringLiteral(".config/user-dirs.dirs")));
    // The same LinuxFiles object now finds another folder, so the desktop is looked up on each
    // call.
    ASSERT_TRUE(QDir().mkpath(home.filePath(QStringLiteral("Desktop"))));
    EXPECT_TRUE(files.CreateDesktopShortcut(target, QStringLiteral("Second")));
    EXPECT_TRUE(QFileInfo::exists(home.filePath(QStringLiteral("Desktop/Second.desktop"))));
    // The slash would turn the title into a path below the desktop; the next check makes sure that
    // no such folder was created.
    EXPECT_FALSE(files.CreateDesktopShortcut(target, QStringLiteral("a/b")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Desktop/a"))));
    // With the desktop gone the call has to fail and must not create the folder itself.
    ASSERT_TRUE(QDir(home.filePath(QStringLiteral("Desktop"))).removeRecursively());
    EXPECT_FALSE(files.CreateDesktopShortcut(target, QStringLiteral("Third")));
    EXPECT_FALSE(QFileInfo::exists(home.filePath(QStringLiteral("Desktop/Third.desktop"))));
}

}  // namespace
