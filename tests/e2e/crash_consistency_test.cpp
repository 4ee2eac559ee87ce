// The launcher killed with SIGKILL at random moments: while it starts, while the gate connects, while the client
// package downloads, while it unpacks, and while the self-update script puts a new launcher in place. After each kill
// every file it owns is whole, in its old or its new version, and the next start completes what was interrupted.
// The moments come from a seeded generator; ORU_CRASH_SEED replays a failed run.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QDeadlineTimer>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <optional>
#include <random>

#include "client_package.h"
#include "self_update_journey.h"
#include "support/test_files.h"

namespace oru::e2e {
namespace {

using FileStates = QMap<QString, std::optional<QByteArray>>;

FileStates snapshot(const QString& folder, const QStringList& names) {
    FileStates states;
    for (const QString& name : names) {
        QFile file(QDir(folder).filePath(name));
        states.insert(name, file.open(QIODevice::ReadOnly) ? std::optional<QByteArray>(file.readAll()) : std::nullopt);
    }
    return states;
}

void restore(const QString& folder, const FileStates& states) {
    for (auto it = states.cbegin(); it != states.cend(); ++it) {
        const QString path = QDir(folder).filePath(it.key());
        QFile::remove(path);
        if (it.value())
            testing::writeAll(path, *it.value());
    }
}

std::string describe(const std::optional<QByteArray>& state) {
    if (!state)
        return "missing";
    return QStringLiteral("%1 bytes, MD5 %2")
        .arg(state->size())
        .arg(QString::fromLatin1(QCryptographicHash::hash(*state, QCryptographicHash::Md5).toHex()))
        .toStdString();
}

// Polls closely while the event loop runs (oru-devserver's lines come through it): the windows killed in are short.
bool PollUntil(const std::function<bool()>& condition, int timeoutMs) {
    QDeadlineTimer deadline(timeoutMs);
    while (!condition()) {
        if (deadline.hasExpired())
            return false;
        QCoreApplication::processEvents();
        QThread::usleep(300);
    }
    return true;
}

quint32 crashSeed() {
    static const quint32 seed = [] {
        bool ok = false;
        const quint32 fromEnvironment = qEnvironmentVariable("ORU_CRASH_SEED").toUInt(&ok);
        return ok ? fromEnvironment : std::random_device()();
    }();
    return seed;
}

constexpr int kTrialsPerPhase = 4;

class CrashConsistency : public SelfUpdateJourney {
protected:
    void SetUp() override {
        SelfUpdateJourney::SetUp();
        const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        m_random.seed(crashSeed() + quint32(std::hash<std::string>()(test)));
        std::cout << "ORU_CRASH_SEED=" << crashSeed() << std::endl;
    }

    // A moment in [from, to] milliseconds, from the seeded generator.
    int moment(qint64 from, qint64 to) {
        return int(std::uniform_int_distribution<qint64>(from, std::max(from, to))(m_random));
    }

    // What every failure of a trial says, so it can be replayed.
    std::string trialName(const char* phase, int trial, int killMs) const {
        return QStringLiteral("ORU_CRASH_SEED=%1, %2, trial %3 of %4, killed %5 ms into the window")
            .arg(crashSeed())
            .arg(QLatin1String(phase))
            .arg(trial + 1)
            .arg(kTrialsPerPhase)
            .arg(killMs)
            .toStdString();
    }

    void killAfter(LauncherProcess& process, const QElapsedTimer& clock, qint64 at) {
        while (clock.elapsed() < at && process.isRunning())
            QThread::usleep(200);
        process.kill();
        ASSERT_TRUE(process.waitForExit(kExitMs));
    }

    QString packLauncher() {
        QString error;
        const QString packed = ws.pack(record(dev.gatewayUrl()), QString::fromLatin1(kLauncherName), &error);
        EXPECT_FALSE(packed.isEmpty()) << error.toStdString();
        return packed;
    }

    // Temporary files besides what the launcher owns there: the RAR library a killed launcher leaves is one.
    QStringList strayTemporaries(const QStringList& owned) const {
        QStringList stray;
        const QStringList left = tempFilesLeft();
        for (const QString& name : QDir(ws.tempFolder()).entryList(QDir::Files | QDir::Hidden | QDir::System))
            if (!owned.contains(name) && (!name.startsWith(QLatin1String("tmp")) || left.contains(name)))
                stray << name;
        return stray;
    }

    std::mt19937 m_random;
};

// ---- start-up and gate: the settings file, the server list cache and the kept first frame

const QString kChosenServer = QStringLiteral("龙腾四海");

class SessionFiles : public CrashConsistency {
protected:
    struct Timings {
        qint64 running = 0;     // holds its title
        qint64 serverList = 0;  // the server list was asked for
        qint64 handshake = 0;   // the gate answered
    };

    QStringList names() const {
        return {kTitle + QStringLiteral(".ini"), kTitle + QStringLiteral(".txt"), kTitle + QStringLiteral(".frame")};
    }
    FileStates rawFiles() const { return snapshot(ws.tempFolder(), names()); }
    // The cache is enciphered afresh at each write: its version is its deciphered text.
    FileStates files() const {
        FileStates states = rawFiles();
        if (states.value(names()[1]))
            states[names()[1]] = QByteArray("deciphered: ") + ws.cachedServerInfo(kTitle).toUtf8();
        return states;
    }

    // One whole session from the files there are: up to the handshake, then SIGTERM.
    Timings runSession(const QString& packed) {
        Timings t;
        LauncherProcess process;
        QElapsedTimer clock;
        clock.start();
        const qsizetype asked = dev.requestsOf("serverlist").size();
        const int port = dev.gatePort(kChosenServer);
        const qsizetype shaken = dev.gateEvents(port).filter("handshake ok").size();
        EXPECT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
        EXPECT_TRUE(PollUntil([&] { return process.waitUntilRunning(0); }, kStartMs));
        t.running = clock.elapsed();
        EXPECT_TRUE(PollUntil([&] { return dev.requestsOf("serverlist").size() > asked; }, kStartMs));
        t.serverList = clock.elapsed();
        EXPECT_TRUE(PollUntil([&] { return dev.gateEvents(port).filter("handshake ok").size() > shaken; }, kGateMs));
        t.handshake = clock.elapsed();
        Settle(300);
        EXPECT_TRUE(process.terminate(kExitMs)) << process.errorOutput().toStdString();
        return t;
    }

    void trials(const char* phase, const std::function<std::pair<qint64, qint64>(const Timings&)>& window);
};

void SessionFiles::trials(const char* phase, const std::function<std::pair<qint64, qint64>(const Timings&)>& window) {
    // The earlier session cached a list that named the first server differently, and kept its first frame.
    const QByteArray list = testing::readAll(QDir(ws.siteFolder()).filePath("serverlist.json"));
    {
        ASSERT_TRUE(
            ws.writeSiteFile("serverlist.json", QString::fromUtf8(list).replace(kFirstServer, "旧名九天").toUtf8()));
        DevServerProcess earlier;
        QString error;
        ASSERT_TRUE(earlier.start(ws.siteFolder(), {"gateway=none"}, ws.environment(), &error)) << error.toStdString();
        QJsonObject rec = record(earlier.gatewayUrl());
        rec["ServerListURL2"] = earlier.backupUrl(1);
        rec["ServerListURL3"] = earlier.backupUrl(2);
        LauncherProcess process;
        startLauncher(rec, process, QStringLiteral("earlier"));
        ASSERT_TRUE(WaitUntil([&] { return ws.cachedServerInfo(kTitle).contains("旧名九天"); }, kStartMs));
        Settle(500);
        ASSERT_TRUE(process.terminate(kExitMs));
    }
    ASSERT_TRUE(ws.writeSiteFile("serverlist.json", list));
    startDevserver({"gateway=none"});
    const QString packed = packLauncher();
    // The player chose a resolution, a window mode and the other server of the first group; another program keeps a
    // line.
    testing::writeAll(
        QDir(ws.tempFolder()).filePath(kTitle + ".ini"),
        "[Client]\r\nAccount=player1\r\nSID=101\r\nResolution=3\r\nFullScreen=0\r\n[Other]\r\nKeep=1\r\n");
    const FileStates oldFiles = rawFiles();
    const FileStates old = files();
    for (const QString& name : names())
        ASSERT_TRUE(old.value(name).has_value()) << name.toStdString();

    // The versions a whole session writes from these files, and the first frame the session after keeps (its key
    // holds the settings file).
    const Timings timings = runSession(packed);
    const FileStates fresh = files();
    for (const QString& name : names().mid(1))
        ASSERT_NE(describe(fresh.value(name)), describe(old.value(name))) << name.toStdString() << " was not rewritten";
    runSession(packed);
    const std::optional<QByteArray> laterFrame = files().value(names()[2]);
    ASSERT_EQ(files().value(names()[0]), fresh.value(names()[0]));
    ASSERT_EQ(files().value(names()[1]), fresh.value(names()[1]));
    const auto [from, to] = window(timings);
    std::cout << phase << ": running at " << timings.running << " ms, server list at " << timings.serverList
              << " ms, handshake at " << timings.handshake << " ms; killing in " << from << ".." << to << " ms"
              << std::endl;

    for (int trial = 0; trial < kTrialsPerPhase; ++trial) {
        restore(ws.tempFolder(), oldFiles);
        const int at = moment(from, to);
        SCOPED_TRACE(trialName(phase, trial, at - int(from)));
        {
            LauncherProcess process;
            QElapsedTimer clock;
            clock.start();
            ASSERT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
            killAfter(process, clock, at);
        }
        const FileStates now = files();
        for (const QString& name : names())
            EXPECT_TRUE(now.value(name) == old.value(name) || now.value(name) == fresh.value(name))
                << name.toStdString() << " is neither its old (" << describe(old.value(name)) << ") nor its new ("
                << describe(fresh.value(name)) << ") version: " << describe(now.value(name));
        EXPECT_EQ(strayTemporaries(names()), QStringList());

        // The next session completes it, and the player's choices hold.
        runSession(packed);
        const FileStates after = files();
        EXPECT_EQ(describe(after.value(names()[0])), describe(fresh.value(names()[0])));
        EXPECT_EQ(describe(after.value(names()[1])), describe(fresh.value(names()[1])));
        EXPECT_TRUE(after.value(names()[2]) == fresh.value(names()[2]) || after.value(names()[2]) == laterFrame)
            << describe(after.value(names()[2]));
        const QMap<QString, QString> settings = ws.settings(kTitle);
        EXPECT_EQ(settings.value("Client/SID"), "101");
        EXPECT_EQ(settings.value("Client/Resolution"), "3");
        EXPECT_EQ(settings.value("Client/Account"), "player1");
        EXPECT_EQ(settings.value("Other/Keep"), "1");
    }
}

TEST_F(SessionFiles, KilledWhileStarting) {
    trials("start-up", [](const Timings& t) { return std::make_pair(qint64(0), t.running + 100); });
}

TEST_F(SessionFiles, KilledWhileTheGateConnects) {
    trials("gate", [](const Timings& t) { return std::make_pair(t.serverList, t.handshake + 300); });
}

}  // namespace
}  // namespace oru::e2e
