// The start-up check sequence: its order and where it stops, observed through recording services.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>

#include "core/client_folder.h"
#include "core/client_installer.h"
#include "core/game_launcher.h"
#include "core/self_updater.h"
#include "core/startup_check.h"
#include "core/update_passes.h"
#include "no_directory_service.h"

namespace {

using Log = QStringList;

using oru::core::JobResult;
using oru::core::LaunchContext;

// Each step writes its name to a log shared with the other recorders, so one list shows the order
// across all services. The log is borrowed and must outlive the recorder.
class RecordingClientFolder : public oru::core::IClientFolder {
public:
    explicit RecordingClientFolder(Log* log) : m_log(log) {}
    // The answer of ResolveClientFolder: false leads the check to place a launcher copy, true
    // makes it skip that step.
    bool inside = false;
    void CollectLauncherFileInfo(LaunchContext&) override { *m_log << QStringLiteral("CollectLauncherFileInfo"); }
    void ChooseClientExecutable(LaunchContext&) override { *m_log << QStringLiteral("ChooseClientExecutable"); }
    bool ResolveClientFolder(LaunchContext& launch) override {
        *m_log << QStringLiteral("ResolveClientFolder");
        // The folder travels on in the launch context; with the app name Oru, the later shortcut
        // step gets the target /games/client/Oru.
        launch.clientFolder = QStringLiteral("/games/client/");
        return inside;
    }
    void PlaceLauncherCopy(const LaunchContext&, const QString& name) override {
        *m_log << QStringLiteral("PlaceLauncherCopy ") + name;
    }
    void RepairClientExecutable(const LaunchContext&) override { *m_log << QStringLiteral("RepairClientExecutable"); }

private:
    Log* m_log;
};

class RecordingDirectory : public oru::core::testing::NoDirectoryService {
public:
    // The flag is kept as a pointer because its value matters at the moment of each call, not at
    // construction.
    RecordingDirectory(Log* log, bool* atCheckVer) : m_log(log), m_atCheckVer(atCheckVer) {}
    bool succeeds = true;
    bool mini = false;
    // Called in the middle of the fetch, after it is logged and before it returns, which lets a
    // test cancel while the step is running.
    std::function<void()> whileChecking;
    bool CheckServerInfo() override {
        *m_log << QStringLiteral("CheckServerInfo") + (*m_atCheckVer ? QStringLiteral(" checking") : QString());
        if (whileChecking)
            whileChecking();
        return succeeds;
    }
    bool EnabledMini() const override { return mini; }

private:
    Log* m_log;
    bool* m_atCheckVer;
};

class RecordingInstaller : public oru::core::NoClientInstaller {
public:
    explicit RecordingInstaller(Log* log) : m_log(log) {}
    std::function<void()> whileInstalling;
    void DoHttp(const LaunchContext&) override {
        *m_log << QStringLiteral("DoHttp");
        // The hook is empty unless a test sets it, and calling an empty std::function throws,
        // hence the check.
        if (whileInstalling)
            whileInstalling();
    }

private:
    Log* m_log;
};

class RecordingUpdater : public oru::core::NoSelfUpdater {
public:
    explicit RecordingUpdater(Log* log) : m_log(log) {}
    // Chooses between the outcomes Replaced and UpToDate; the first makes the check ask for a
    // quit.
    bool replacesItself = false;
    oru::core::SelfUpdateResult UpdateMySelf(const LaunchContext&) override {
        *m_log << QStringLiteral("UpdateMySelf");
        using Outcome = oru::core::SelfUpdateResult::Outcome;
        return {replacesItself ? Outcome::Replaced : Outcome::UpToDate, QString()};
    }

private:
    Log* m_log;
};

class RecordingPasses : public oru::core::NoUpdatePasses {
public:
    RecordingPasses(Log* log, bool* atCheckVer) : m_log(log), m_atCheckVer(atCheckVer) {}
    // These two answers decide whether the matching pass runs. The questions themselves are not
    // logged, so the expected lists hold only steps that do something.
    bool sysFiles = true;
    bool bgFiles = true;
    void RegisterDownIfNeedItems(const oru::directory::TServerInfo&, const LaunchContext&) override {
        *m_log << QStringLiteral("RegisterDownIfNeedItems");
    }
    bool HasSysFiles(const oru::directory::TServerInfo&) const override { return sysFiles; }
    JobResult UpdateSysFiles(const oru::directory::TServerInfo&, const LaunchContext&) override {
        *m_log << QStringLiteral("UpdateSysFiles");
        return JobResult::done();
    }
    bool HasBgFiles(const oru::directory::TServerInfo&) const override { return bgFiles; }
    JobResult UpdateBgFiles(const oru::directory::TServerInfo&, const LaunchContext&) override {
        *m_log << QStringLiteral("UpdateBgFiles") + (*m_atCheckVer ? QStringLiteral(" checking") : QString());
        return JobResult::done();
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
    // The controller's parts, recorded from the check's signals.
    oru::core::StartupOutcome run() {
        using oru::core::StartupCheck;
        // A new check is built for every run, while the recorders and their log persist; a test
        // that runs twice has to clear the log itself.
        StartupCheck check({&folder, &directory, &installer, &updater, &passes, &launcher});
        QObject::connect(&check, &StartupCheck::clientFolderSettled,
                         [this] { log << QStringLiteral("reloadSettings") << QStringLiteral("fillResolutionList"); });
        QObject::connect(&check, &StartupCheck::selfUpdated, [this] { log << QStringLiteral("requestQuit"); });
        QObject::connect(&check, &StartupCheck::miniTimerEnabled,
                         [this](bool on) { log << QStringLiteral("miniTimer %1").arg(on); });
        if (cancelWhile)
            *cancelWhile = [&check] { check.cancel(); };
        LaunchContext launch;
        launch.record.sAppName = QStringLiteral("Oru");
        // The check gets the address of the same flag the recorders read, so its release is
        // visible both in the log and in the test.
        return check.run(launch, &atCheckVer);
    }

    // Declared before the recorders, as is atCheckVer, because they hold the addresses of both;
    // members are destroyed in reverse order, so the pointers stay valid.
    Log log;
    bool atCheckVer = true;
    RecordingClientFolder folder{&log};
    RecordingDirectory directory{&log, &atCheckVer};
    RecordingInstaller installer{&log};
    RecordingUpdater updater{&log};
    RecordingPasses passes{&log, &atCheckVer};
    RecordingLauncher launcher{&log};
    std::function<void()>* cancelWhile = nullptr;  // the step during which the application ends
};

TEST_F(StartupCheckTest, RunsEveryStepInOrderAndReleasesSelectionLast) {
    directory.mini = true;
    EXPECT_EQ(run(), oru::core::StartupOutcome::Completed);
    // The whole list is compared, so an extra, missing or swapped step fails. The mini timer comes
    // last, and the flag is false once the run is over.
    EXPECT_EQ(log, (QStringList{"CollectLauncherFileInfo", "CheckServerInfo checking", "ChooseClientExecutable",
                                "ResolveClientFolder", "PlaceLauncherCopy Oru", "RepairClientExecutable",
                                "reloadSettings", "fillResolutionList", "DoHttp", "UpdateMySelf",
                                "CreateDesktopShortcut /games/client/Oru Oru", "RegisterDownIfNeedItems",
                                "UpdateSysFiles", "UpdateBgFiles checking", "miniTimer 1"}));
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, SkipsTheCopyInsideTheClientFolderAndPassesWithoutFiles) {
    folder.inside = true;
    passes.sysFiles = false;
    passes.bgFiles = false;
    EXPECT_EQ(run(), oru::core::StartupOutcome::Completed);
    EXPECT_FALSE(log.contains(QStringLiteral("PlaceLauncherCopy Oru")));
    EXPECT_FALSE(log.contains(QStringLiteral("UpdateSysFiles")));
    // Even with both passes skipped the timer signal is still sent, carrying 0 because mini is
    // left false.
    EXPECT_EQ(log.last(), QStringLiteral("miniTimer 0"));
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, FailedDirectoryFetchStopsAfterTheClientFolderSteps) {
    directory.succeeds = false;
    EXPECT_EQ(run(), oru::core::StartupOutcome::DirectoryFailed);
    // The failed fetch is the second step, yet the six client folder entries still follow it. The
    // run ends before DoHttp, so nothing is installed or updated.
    EXPECT_EQ(log, (QStringList{"CollectLauncherFileInfo", "CheckServerInfo checking", "ChooseClientExecutable",
                                "ResolveClientFolder", "PlaceLauncherCopy Oru", "RepairClientExecutable",
                                "reloadSettings", "fillResolutionList"}));
    // A failed fetch also releases selection, unlike a self-update or a cancel.
    EXPECT_FALSE(atCheckVer);
}

TEST_F(StartupCheckTest, SelfUpdateEndsTheLauncherWithoutReleasingSelection) {
    updater.replacesItself = true;
    EXPECT_EQ(run(), oru::core::StartupOutcome::SelfUpdated);
    // Cutting the log at DoHttp leaves out the earlier steps. Nothing follows requestQuit: no
    // shortcut, no passes and no timer signal.
    EXPECT_EQ(log.mid(log.indexOf(QStringLiteral("DoHttp"))), (QStringList{"DoHttp", "UpdateMySelf", "requestQuit"}));
    EXPECT_TRUE(atCheckVer);
}

// The application ends during a step: the sequence stops right after it, selection stays held, and a check that
// was cancelled before it ran does nothing.
TEST_F(StartupCheckTest, CancelStopsTheSequenceAfterTheRunningStep) {
    struct Case {
        const char* name;
        // Points at the hook inside a recorder rather than copying it, so run() can install the
        // cancel there and the loop can empty it again.
        std::function<void()>* step;
        const char* last;
    } cases[] = {
        {"directory fetch", &directory.whileChecking, "CheckServerInfo checking"},
        {"client install", &installer.whileInstalling, "DoHttp"},
    };
    for (const Case& c : cases) {
        // Both cases share the fixture, so log and flag are reset to their starting state;
        // otherwise entries of the first case would remain for the second.
        log.clear();
        atCheckVer = true;
        cancelWhile = c.step;
        EXPECT_EQ(run(), oru::core::StartupOutcome::Cancelled) << c.name;
        // The step that was running is the last entry. In the first case the fetch itself reports
        // success, so the stop comes from the cancel alone.
        EXPECT_EQ(log.last(), QString::fromLatin1(c.last)) << c.name;
        EXPECT_TRUE(atCheckVer) << c.name;
        *c.step = nullptr;
    }

    oru::core::StartupCheck check({&folder, &directory, &installer, &updater, &passes, &launcher});
    // Built by hand because run() creates its own check and starts it at once, leaving no moment
    // to cancel beforehand.
    check.cancel();
    log.clear();
    LaunchContext launch;
    EXPECT_EQ(check.run(launch, &atCheckVer), oru::core::StartupOutcome::Cancelled);
    // Not even CollectLauncherFileInfo, the first step, is reached.
    EXPECT_TRUE(log.isEmpty());
}

}  // namespace
