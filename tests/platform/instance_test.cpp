// Single instance per title with real processes and the real platform classes.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "platform/linux/linux_instances.h"

namespace {

class Probe {
public:
    Probe(const QString& title, const QString& runtime) {
        m_process.setProgram(QStringLiteral(ORU_BIN_DIR "/oru_instance_probe"));
        m_process.setArguments({title, runtime});
        m_process.start();
    }
    ~Probe() {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(5000);
        }
    }
    // Waits until the probe printed `line` (bounded).
    bool waitFor(const QByteArray& line, int ms = 10000) {
        QDeadlineTimer deadline(ms);
        while (!m_output.contains(line + '\n')) {
            if (deadline.hasExpired() || m_process.state() == QProcess::NotRunning)
                return m_output.contains(line + '\n');
            m_process.waitForReadyRead(100);
            m_output += m_process.readAllStandardOutput();
        }
        return true;
    }
    int exitCode(int ms = 10000) {
        m_process.waitForFinished(ms);
        m_output += m_process.readAllStandardOutput();
        return m_process.state() == QProcess::NotRunning ? m_process.exitCode() : -1;
    }
    void kill() {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
    QByteArray output() const { return m_output; }

private:
    QProcess m_process;
    QByteArray m_output;
};

TEST(SingleInstance, SecondStartOfATitleEndsAndEveryRunningLauncherIsActivated) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    auto first = std::make_unique<Probe>(QStringLiteral("甲服"), runtime.path());
    ASSERT_TRUE(first->waitFor("ready"));
    Probe other(QStringLiteral("乙服"), runtime.path());
    ASSERT_TRUE(other.waitFor("ready")) << "another title starts beside it";

    Probe second(QStringLiteral("甲服"), runtime.path());
    EXPECT_EQ(second.exitCode(), 3);
    EXPECT_FALSE(second.output().contains("ready"));
    EXPECT_TRUE(first->waitFor("activated"));
    EXPECT_TRUE(other.waitFor("activated")) << "launchers of every title come forward";

    // A launcher that ended without cleaning up leaves its lock behind; the next start takes it over.
    first->kill();
    first.reset();
    Probe third(QStringLiteral("甲服"), runtime.path());
    EXPECT_TRUE(third.waitFor("ready"));
}

// Killed launchers leave their activation sockets behind; the next start clears those whose process has ended and
// leaves the running launchers' sockets and files of other names alone.
TEST(SingleInstance, StartClearsTheSocketsOfEndedLaunchers) {
    QTemporaryDir runtime;
    ASSERT_TRUE(runtime.isValid());
    const QDir sockets(runtime.filePath(QStringLiteral("oru-launcher")));
    const auto socketNames = [&] {
        return sockets.entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files, QDir::Name);
    };
    Probe running(QStringLiteral("丙服"), runtime.path());
    ASSERT_TRUE(running.waitFor("ready"));
    const QStringList withRunning = socketNames();
    QString killed;
    {
        Probe probe(QStringLiteral("甲服"), runtime.path());
        ASSERT_TRUE(probe.waitFor("ready"));
        QStringList added = socketNames();
        for (const QString& name : withRunning)
            added.removeAll(name);
        ASSERT_EQ(added.size(), 1);
        killed = added.front();
        probe.kill();
    }
    ASSERT_TRUE(sockets.exists(killed)) << "a killed launcher leaves its socket";
    QFile other(sockets.filePath(QStringLiteral("notes.sock")));
    ASSERT_TRUE(other.open(QIODevice::WriteOnly));
    other.close();

    oru::platform::LinuxInstances starting(runtime.path());
    ASSERT_TRUE(starting.acquireInstance(QStringLiteral("丁服")));
    const QString own = QStringLiteral("%1.sock").arg(QCoreApplication::applicationPid());
    QStringList expected = withRunning;
    expected << own << QStringLiteral("notes.sock");
    expected.sort();
    EXPECT_EQ(socketNames().join(u' ').toStdString(), expected.join(u' ').toStdString());
}

TEST(SingleInstance, LocksArePerTitleInProcess) {
    QTemporaryDir runtime;
    oru::platform::LinuxInstances a(runtime.path());
    oru::platform::LinuxInstances b(runtime.path());
    EXPECT_TRUE(a.acquireInstance(QStringLiteral("T/1")));
    EXPECT_FALSE(b.acquireInstance(QStringLiteral("T/1")));
    EXPECT_TRUE(b.acquireInstance(QStringLiteral("T/2")));
    EXPECT_NE(a.lockFilePath(QStringLiteral("T/1")), a.lockFilePath(QStringLiteral("T/2")));
}

// A launcher killed while it took its lock can leave the lock file empty or half written; that never keeps the
// title locked, and a lock held by a live process is never taken, whatever its file holds.
TEST(SingleInstance, OnlyALiveHolderKeepsTheLockWhateverTheFileHolds) {
    const QByteArray leftovers[] = {"", "12", "999999999\noru-launcher\n", "\xff\xfe garbage"};
    for (const QByteArray& left : leftovers) {
        SCOPED_TRACE(left.toStdString());
        QTemporaryDir runtime;
        oru::platform::LinuxInstances starting(runtime.path());
        const QString title = QStringLiteral("甲服");
        QDir().mkpath(starting.instancesFolder());
        QFile file(starting.lockFilePath(title));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(left);
        file.close();
        EXPECT_TRUE(starting.acquireInstance(title));
        oru::platform::LinuxInstances second(runtime.path());
        EXPECT_FALSE(second.acquireInstance(title));
    }
}

// The game a launcher starts outlives it; it must not keep the launcher's title.
TEST(SingleInstance, AProgramTheLauncherStartedDoesNotHoldItsTitle) {
    QTemporaryDir runtime;
    const QString title = QStringLiteral("甲服");
    QProcess game;
    {
        oru::platform::LinuxInstances launcher(runtime.path());
        ASSERT_TRUE(launcher.acquireInstance(title));
        game.start(QStringLiteral("/bin/sleep"), {QStringLiteral("5")});
        ASSERT_TRUE(game.waitForStarted(5000));
    }
    oru::platform::LinuxInstances next(runtime.path());
    EXPECT_TRUE(next.acquireInstance(title));
    game.kill();
    game.waitForFinished(5000);
}

// What a peer of the activation socket sends: only a line within the read limit asks for the window, and the
// launcher hangs up after one read whatever came.
TEST(SingleInstance, ActivationSocketReadsOneBoundedLine) {
    struct Case {
        const char* name;
        QByteArray sent;
        bool activates;
    };
    const Case cases[] = {
        {"request", "oru-activate\n", true},
        {"any short line", "x\n", true},
        {"no line end", "oru-activate", false},
        {"line end past the limit", QByteArray(100, 'x') + "\n", false},
        {"a megabyte without a line end", QByteArray(1024 * 1024, 'x'), false},
    };
    for (const Case& c : cases) {
        QTemporaryDir runtime;
        oru::platform::LinuxInstances launcher(runtime.path());
        ASSERT_TRUE(launcher.acquireInstance(QStringLiteral("T")));
        int activations = 0;
        launcher.setActivationHandler([&activations] { ++activations; });

        QLocalSocket peer;
        peer.connectToServer(launcher.instancesFolder() +
                             QStringLiteral("/%1.sock").arg(QCoreApplication::applicationPid()));
        ASSERT_TRUE(peer.waitForConnected(5000)) << c.name;
        peer.write(c.sent);
        QDeadlineTimer deadline(10000);
        while (peer.state() != QLocalSocket::UnconnectedState && !deadline.hasExpired()) {
            peer.waitForBytesWritten(10);
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        }
        EXPECT_EQ(peer.state(), QLocalSocket::UnconnectedState) << c.name;
        EXPECT_EQ(activations, c.activates ? 1 : 0) << c.name;
    }
}

}  // namespace
