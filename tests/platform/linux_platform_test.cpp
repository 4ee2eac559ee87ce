// The Linux platform's display, browser and process facilities.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include "config/site_settings.h"
#include "platform/linux/linux_platform.h"

using oru::platform::LinuxPlatform;
using oru::platform::StartResult;

namespace {

void writeFile(const QString& path, const QByteArray& bytes, bool executable = false) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    file.close();
    if (executable)
        file.setPermissions(file.permissions() | QFileDevice::ExeOwner);
}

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
    LinuxPlatform platform;
    const int depth = platform.colourDepth();
    EXPECT_GT(depth, 0);
    EXPECT_NE(depth, 24) << "24-bit visuals count as 32 bits per pixel";
    const QList<oru::platform::DisplayMode> modes = platform.displayModes();
    ASSERT_FALSE(modes.isEmpty());
    EXPECT_GT(modes.first().width, 0);
    EXPECT_EQ(modes.first().bitsPerPixel, depth);
    EXPECT_NE(platform.setColourDepth(16), 0) << "the depth cannot change at run time";
}

TEST(LinuxPlatform, NoDriveLettersAndTemporaryFolderEndsWithASeparator) {
    LinuxPlatform platform;
    EXPECT_TRUE(platform.systemFolder().isEmpty());
    EXPECT_FALSE(platform.isFixedDrive(QStringLiteral("D:/")));
    EXPECT_TRUE(platform.tempPath().endsWith(u'/'));
    const QString guid = platform.newGuidText();
    EXPECT_EQ(guid.size(), 32);
    EXPECT_EQ(guid, guid.toUpper());
    EXPECT_NE(guid, platform.newGuidText());
}

TEST(LinuxPlatform, WindowsProgramsStartThroughTheExeRunner) {
    QTemporaryDir dir;
    const QString runner = dir.filePath(QStringLiteral("runner.sh"));
    const QString record = dir.filePath(QStringLiteral("args.txt"));
    writeFile(runner, "#!/bin/sh\necho \"$@\" > '" + record.toUtf8() + "'\n", true);
    const QString game = dir.filePath(QStringLiteral("Game.EXE"));
    writeFile(game, "MZ");

    oru::config::SiteSettings settings = oru::config::SiteSettings::defaults();
    settings.exeRunner = runner;
    oru::config::SiteSettings::install(settings);

    LinuxPlatform platform;
    EXPECT_EQ(platform.startProcess(game, {QStringLiteral("-x")}, dir.path()), StartResult::Started);
    EXPECT_EQ(waitForFile(record), game.toUtf8() + " -x\n");
    EXPECT_EQ(platform.startProcess(dir.filePath(QStringLiteral("Missing.exe")), {}), StartResult::NotFound);
    EXPECT_EQ(platform.startProcess(dir.filePath(QStringLiteral("missing-tool")), {}), StartResult::NotFound);

    oru::config::SiteSettings::install(oru::config::SiteSettings::defaults());
}

TEST(LinuxPlatform, BrowserCommandComesFromTheDefaultHttpHandler) {
    QTemporaryDir dir;
    const QByteArray config = dir.filePath(QStringLiteral("config")).toUtf8();
    const QByteArray data = dir.filePath(QStringLiteral("data")).toUtf8();
    qputenv("XDG_CONFIG_HOME", config);
    qputenv("XDG_CONFIG_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());
    qputenv("XDG_DATA_HOME", data);
    qputenv("XDG_DATA_DIRS", dir.filePath(QStringLiteral("none")).toUtf8());

    LinuxPlatform platform;
    EXPECT_EQ(platform.browserCommand(), QString()) << "nothing registered";

    writeFile(QString::fromUtf8(config + "/mimeapps.list"),
              "[Added Associations]\nx-scheme-handler/http=other.desktop;\n"
              "[Default Applications]\nx-scheme-handler/https=x.desktop\nx-scheme-handler/http=oru-browser.desktop;\n");
    writeFile(QString::fromUtf8(data + "/applications/oru-browser.desktop"),
              "[Desktop Entry]\nName=B\nExec=\"/opt/oru browser/bin\" --new-window %u\n[Desktop Action x]\nExec=no\n");
    EXPECT_EQ(platform.browserCommand(), QStringLiteral("\"/opt/oru browser/bin\" --new-window %u"));

    for (const char* name : {"XDG_CONFIG_HOME", "XDG_CONFIG_DIRS", "XDG_DATA_HOME", "XDG_DATA_DIRS"})
        qunsetenv(name);
}

}  // namespace
