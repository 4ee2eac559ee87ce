// The oru-launcher program as a player starts it: an unreadable record, one launcher per title, and SIGTERM ending it
// the normal way so the settings are saved.
#include <gtest/gtest.h>

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <memory>

namespace {

// Runs the built launcher as a separate process and judges it by its exit, its socket and its
// settings file. pack() combines the program with a small configuration for one title, start()
// launches the result, and waitUntilRunning() must succeed before a test relies on that launcher
// holding its title. All launchers of one test share the temporary and runtime folders, which is
// how they can notice each other while staying apart from the user's own session. stop() kills a
// launcher whose exit does not matter.
class LauncherProcessTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        QDir().mkpath(tempFolder());
        QDir().mkpath(runtimeFolder());
        // A runtime folder is meant to be accessible to its owner only, while mkpath applies the
        // ordinary default permissions.
        QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                   QFileDevice::ExeOwner);
    }

    QString tempFolder() const { return dir.filePath(QStringLiteral("temp")); }
    QString runtimeFolder() const { return dir.filePath(QStringLiteral("runtime")); }

    // Returns the path of the packed launcher, or an empty string when the configuration cannot be
    // written or oru-pack fails. The title names the files and goes into the JSON unescaped, so it
    // must not contain quotes, backslashes or slashes.
    QString pack(const QString& title) {
        const QString config = dir.filePath(title + QStringLiteral(".json"));
        QFile file(config);
        if (!file.open(QIODevice::WriteOnly))
            return QString();
        // The directory address answers nothing: the launcher must run on without it.
        file.write(QStringLiteral("{\"sTitle\": \"%1\", \"sAppName\": \"Oru\", "
                                  "\"ServerListURL\": \"http://127.0.0.1:9/gsl/gateway\"}")
                       .arg(title)
                       .toUtf8());
        // Flushes the configuration to disk before oru-pack, another process, reads it.
        file.close();
        const QString out = dir.filePath(title + QStringLiteral(".launcher"));
        // Blocks until the tool ends. A tool that cannot start or crashes gives a negative status,
        // which also counts as failure.
        const int status = QProcess::execute(
            QStringLiteral(ORU_BIN_DIR "/oru-pack"),
            {QStringLiteral("build"), QStringLiteral("--image"), QStringLiteral(ORU_BIN_DIR "/oru-launcher"),
             QStringLiteral("--config"), config, QStringLiteral("-o"), out});
        return status == 0 ? out : QString();
    }

    // The caller owns the process. Destroying a QProcess kills a child that is still running, so a
    // failed assertion leaves no launcher behind.
    std::unique_ptr<QProcess> start(const QString& program) {
        auto process = std::make_unique<QProcess>();
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        // Makes the launcher put its settings file where the test looks for it.
        env.insert(QStringLiteral("TMPDIR"), tempFolder());
        env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
        // A value from the tester's environment must not reach the launcher.
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        process->setProcessEnvironment(env);
        // The launcher's error output appears in the test log.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
        process->start(program, {});
        process->waitForStarted(5000);
        return process;
    }

    // A running launcher listens for activation requests once it holds its title.
    bool waitUntilRunning(QProcess& process) {
        // The socket carries the process id, so a launcher with another id cannot satisfy the
        // wait.
        const QString socket =
            runtimeFolder() + QStringLiteral("/oru-launcher/%1.sock").arg(process.processId());
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            if (QFile::exists(socket))
                return true;
            if (process.state() == QProcess::NotRunning)
                return false;
            QThread::msleep(20);
        }
        return false;
    }

    // kill() gives the launcher no chance to save anything, so this suits only launchers whose
    // settings are not checked.
    static void stop(QProcess& process) {
        if (process.state() == QProcess::NotRunning)
            return;
        process.kill();
        process.waitForFinished(5000);
    }

    QTemporaryDir dir;
};

TEST_F(LauncherProcessTest, UnreadableRecordEndsWithStatusOne) {
    // The program image with a trailer whose package size points before the start of the file.
    const QString broken = dir.filePath(QStringLiteral("broken-launcher"));
    // The copy keeps the execute permission, so it can be started directly.
    ASSERT_TRUE(QFile::copy(QStringLiteral(ORU_BIN_DIR "/oru-launcher"), broken));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::Append));
    // Sixteen bytes at the very end of the file. The second word, 2147483647, is far larger than
    // the program, so going back that many bytes passes the start.
    const quint32 trailer[4] = {0, 0x7FFFFFFF, 0, 99999999};
    file.write(reinterpret_cast<const char*>(trailer), sizeof trailer);  // little-endian on every host we build for
    // Writes out the trailer, and Linux refuses to execute a file that is still open for writing.
    file.close();

    auto process = start(broken);
    ASSERT_TRUE(process->waitForFinished(15000));
    // Checked besides the code, because an exit code means something only when the process did not
    // crash.
    EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process->exitCode(), 1);
}

TEST_F(LauncherProcessTest, OneLauncherPerTitleAndSigtermSavesTheSettings) {
    const QString first = pack(QStringLiteral("甲服"));
    const QString other = pack(QStringLiteral("乙服"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(other.isEmpty());

    auto running = start(first);
    // The first launcher must hold the title before the second starts, otherwise either of them
    // could be the one that ends.
    ASSERT_TRUE(waitUntilRunning(*running));

    auto second = start(first);
    ASSERT_TRUE(second->waitForFinished(15000)) << "a second launcher of the title ends at once";
    // Finding the title taken is an ordinary end, not an error.
    EXPECT_EQ(second->exitCode(), 0);

    auto another = start(other);
    EXPECT_TRUE(waitUntilRunning(*another)) << "another title starts beside it";
    stop(*another);

    ::kill(static_cast<pid_t>(running->processId()), SIGTERM);
    ASSERT_TRUE(running->waitForFinished(15000));
    EXPECT_EQ(running->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(running->exitCode(), 0);
    QFile settings(tempFolder() + QStringLiteral("/甲服.ini"));
    ASSERT_TRUE(settings.open(QIODevice::ReadOnly)) << "the controller saved the settings on its way out";
    const QByteArray saved = settings.readAll();
    EXPECT_TRUE(saved.contains("[Client]\r\n"));
    // No settings file existed before, so the saved index is the initial value.
    EXPECT_TRUE(saved.contains("Resolution=8\r\n"));
}

}  // namespace
