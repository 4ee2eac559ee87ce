// The start-up check sequence: its order and where it stops, observed through recording services.
#include <gtest/gtest.h>

#include <QStringList>

#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/directory_service.h"
#include "core/game_launcher.h"
#include "core/self_updater.h"
#include "core/startup_check.h"

namespace {

using Log = QStringList;

class RecordingClientFolder : public oru::core::IClientFolder {
public:
    explicit RecordingClientFolder(Log* log) : m_log(log) {}
    bool inside = false;
    void CollectLauncherFileInfo() override { *m_log << QStringLiteral("CollectLauncherFileInfo"); }
    void ChooseClientExecutable() override { *m_log << QStringLiteral("ChooseClientExecutable"); }
    bool ResolveClientFolder() override {
        *m_log << QStringLiteral("ResolveClientFolder");
        return inside;
    }
    void PlaceLauncherCopy(const QString& name) override { *m_log << QStringLiteral("PlaceLauncherCopy ") + name; }
    void RepairClientExecutable() override { *m_log << QStringLiteral("RepairClientExecutable"); }
    QString ClientFolder() const override { return QStringLiteral("/games/client/"); }

private:
    Log* m_log;
};

class RecordingDirectory : public oru::core::NoDirectoryService {
public:
    RecordingDirectory(Log* log, bool* atCheckVer) : m_log(log), m_atCheckVer(atCheckVer) {}
    bool succeeds = true;
    bool mini = false;
    bool CheckServerInfo() override {
        *m_log << QStringLiteral("CheckServerInfo") + (*m_atCheckVer ? QStringLiteral(" checking") : QString());
        return succeeds;
    }
    bool EnabledMini() const override { return mini; }

private:
    Log* m_log;
    bool* m_atCheckVer;
};

class RecordingInstaller : public oru::core::IClientInstaller {
public:
    explicit RecordingInstaller(Log* log) : m_log(log) {}
    void DoHttp() override { *m_log << QStringLiteral("DoHttp"); }
    void RepairClient() override { *m_log << QStringLiteral("RepairClient"); }

private:
    Log* m_log;
};

class RecordingUpdater : public oru::core::ISelfUpdater {
public:
    RecordingUpdater(Log* log, bool* atCheckVer) : m_log(log), m_atCheckVer(atCheckVer) {}
    bool replacesItself = false;
    bool sysFiles = true;
    bool bgFiles = true;
    bool UpdateMySelf() override {
        *m_log << QStringLiteral("UpdateMySelf");
        return replacesItself;
    }
    void RegisterDownIfNeedItems() override { *m_log << QStringLiteral("RegisterDownIfNeedItems"); }
    bool HasSysFiles() const override { return sysFiles; }
    void UpdateSysFiles() override { *m_log << QStringLiteral("UpdateSysFiles"); }
    bool HasBgFiles() const override { return bgFiles; }
    void UpdateBgFiles() override {
        *m_log << QStringLiteral("UpdateBgFiles") + (*m_atCheckVer ? QStringLiteral(" checking") : QString());
    }

private:
    Log* m_log;
    bool* m_atCheckVer;
};

class RecordingLauncher : public oru::core::NoGameLauncher {
public:
    explicit RecordingLauncher(Log* log) : m_log(log) {}
    void CreateDesktopShortcut(const QString& target, const QString& title) override {
        *m_log << QStringLiteral("CreateDesktopShortcut %1 %2").arg(target, title);
    }

private:
    Log* m_log;
};

class StartupCheckTest : public ::testing::Test {
protected:
    oru::core::StartupOutcome run() {
        oru::core::StartupServices services{&folder, &directory, &installer, &updater, &launcher};
        oru::core::StartupHooks hooks;
        hooks.reloadSettings = [this] { log << QStringLiteral("reloadSettings"); };
        hooks.fillResolutionList = [this] { log << QStringLiteral("fillResolutionList"); };
        hooks.requestQuit = [this] { log << QStringLiteral("requestQuit"); };
        hooks.setMiniTimerEnabled = [this](bool on) { log << QStringLiteral("miniTimer %1").arg(on); };
        return oru::core::RunStartupCheck(services, hooks, QStringLiteral("Oru"), &atCheckVer);
    }

    Log log;
    bool atCheckVer = true;
    RecordingClientFolder folder{&log};
    RecordingDirectory directory{&log, &atCheckVer};
    RecordingInstaller installer{&log};
    RecordingUpdater updater{&log, &atCheckVer};
    RecordingLauncher launcher{&log};
};

TEST_F(StartupCheckTest, RunsEveryStepInOrderAndReleasesSelectionLast) {
    directory.mini = true;
    EXPECT_EQ(run(), oru::core::StartupOutcome::Completed);
    EXPECT_EQ(log, (QStringList{
                       "CollectLauncherFileInfo", "CheckServerInfo checking", "ChooseClientExecutable",
                       "ResolveClientFolder", "PlaceLauncherCopy Oru.exe", "RepairClientExecutable", "reloadSettings",
                       "fillResolutionList", "DoHttp", "UpdateMySelf", "CreateDesktopShortcut /games/client/Oru.exe Oru",
                       "RegisterDownIfNeedItems", "UpdateSysFiles", "UpdateBgFiles checking", "miniTimer 1"}));
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, SkipsTheCopyInsideTheClientFolderAndPassesWithoutFiles) {
    folder.inside = true;
    updater.sysFiles = false;
    updater.bgFiles = false;
    EXPECT_EQ(run(), oru::core::StartupOutcome::Completed);
    EXPECT_FALSE(log.contains(QStringLiteral("PlaceLauncherCopy Oru.exe")));
    EXPECT_FALSE(log.contains(QStringLiteral("UpdateSysFiles")));
    EXPECT_EQ(log.last(), QStringLiteral("miniTimer 0"));
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, FailedDirectoryFetchStopsAfterTheClientFolderSteps) {
    directory.succeeds = false;
    EXPECT_EQ(run(), oru::core::StartupOutcome::DirectoryFailed);
    EXPECT_EQ(log, (QStringList{"CollectLauncherFileInfo", "CheckServerInfo checking", "ChooseClientExecutable",
                                "ResolveClientFolder", "PlaceLauncherCopy Oru.exe", "RepairClientExecutable",
                                "reloadSettings", "fillResolutionList"}));
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, SelfUpdateEndsTheLauncherWithoutReleasingSelection) {
    updater.replacesItself = true;
    EXPECT_EQ(run(), oru::core::StartupOutcome::SelfUpdated);
    EXPECT_EQ(log.mid(log.indexOf(QStringLiteral("DoHttp"))),
              (QStringList{"DoHttp", "UpdateMySelf", "requestQuit"}));
    EXPECT_TRUE(atCheckVer);
}

}  // namespace
