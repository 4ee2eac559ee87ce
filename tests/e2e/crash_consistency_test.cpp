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
#include <csignal>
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

    // Copies of the RAR library in the temporary folder: a killed launcher's stays until the next start.
    QStringList libraryCopies() const {
        QStringList copies;
        const QStringList others = tempFilesLeft();
        for (const QString& name : QDir(ws.tempFolder()).entryList({QStringLiteral("tmp*")}, QDir::Files))
            if (!others.contains(name))
                copies << name;
        return copies;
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

    static QString settingsFile() { return kTitle + QStringLiteral(".ini"); }
    static QString cacheFile() { return kTitle + QStringLiteral(".txt"); }
    static QString frameFile() { return kTitle + QStringLiteral(".frame"); }
    static QStringList names() { return {settingsFile(), cacheFile(), frameFile()}; }
    FileStates rawFiles() const { return snapshot(ws.tempFolder(), names()); }
    // The cache is enciphered afresh at each write: its version is its deciphered text.
    FileStates files() const {
        FileStates states = rawFiles();
        if (states.value(cacheFile()))
            states[cacheFile()] = QByteArray("deciphered: ") + ws.cachedServerInfo(kTitle).toUtf8();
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
        QDir(ws.tempFolder()).filePath(settingsFile()),
        "[Client]\r\nAccount=player1\r\nSID=101\r\nResolution=3\r\nFullScreen=0\r\n[Other]\r\nKeep=1\r\n");
    const FileStates oldFiles = rawFiles();
    const FileStates old = files();
    for (const QString& name : names())
        ASSERT_TRUE(old.value(name).has_value()) << name.toStdString();

    // The versions a whole session writes from these files, and the first frame the session after keeps (its key
    // holds the settings file).
    const Timings timings = runSession(packed);
    const FileStates fresh = files();
    for (const QString& name : {cacheFile(), frameFile()})
        ASSERT_NE(describe(fresh.value(name)), describe(old.value(name))) << name.toStdString() << " was not rewritten";
    runSession(packed);
    const std::optional<QByteArray> laterFrame = files().value(frameFile());
    ASSERT_EQ(files().value(settingsFile()), fresh.value(settingsFile()));
    ASSERT_EQ(files().value(cacheFile()), fresh.value(cacheFile()));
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
        EXPECT_EQ(libraryCopies(), QStringList()) << "the next start removes the killed launcher's copy";
        const FileStates after = files();
        EXPECT_EQ(describe(after.value(settingsFile())), describe(fresh.value(settingsFile())));
        EXPECT_EQ(describe(after.value(cacheFile())), describe(fresh.value(cacheFile())));
        EXPECT_TRUE(after.value(frameFile()) == fresh.value(frameFile()) || after.value(frameFile()) == laterFrame)
            << describe(after.value(frameFile()));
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

// ---- the client install: packages, client files, version file

class ClientInstall : public CrashConsistency {
protected:
    QString client(const QString& name = QString()) const { return ClientPackage::folder(ws) + name; }

    // Every file of the client folder that is not whole in a version the install passes through: a client file, a
    // package or the version file in its final form (the patched file also as the full package has it), the
    // launcher's copy, a download's ".part" that is the start of its package, an unpack marker, or the unpack's
    // hidden temporaries (only while `temporariesAllowed`).
    QStringList brokenFiles(bool temporariesAllowed) const {
        QMap<QString, QList<QByteArray>> versions;
        for (const auto& [name, bytes] : package.files())
            versions[QString::fromUtf8(name)] << bytes;
        versions[QString::fromUtf8(package.unpatched().first)] << package.unpatched().second;
        for (const char* name : {"mod_dedo.zip", "mod_dedo_patch.zip", "mod_dedo_version.txt"})
            versions[QLatin1String(name)] << testing::readAll(ws.siteFolder() + "/files/" + name);
        versions["OruE2E"] << testing::readAll(launcherPath());

        QStringList broken;
        QDirIterator it(client(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            const QString name = QDir(client()).relativeFilePath(path);
            const QByteArray bytes = testing::readAll(path);
            bool whole = versions.value(name).contains(bytes);
            if (name.endsWith(".part"))
                whole = versions.value(name.chopped(5)).value(0).startsWith(bytes);
            else if (name.endsWith(".unpacking"))
                whole = bytes.isEmpty() && versions.contains(name.chopped(10));
            else if (temporariesAllowed && it.fileName().startsWith(".oru-unrar-") && name.endsWith(".tmp"))
                whole = true;
            if (!whole)
                broken << QStringLiteral("%1 (%2)").arg(name, QString::fromStdString(describe(bytes)));
        }
        return broken;
    }

    // Starts the launcher on the client folder there is and waits until the install is complete.
    void completeTheInstall(const QString& packed) {
        LauncherProcess process;
        ASSERT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
        // Up before the signal comes, even when there is nothing left to do.
        ASSERT_TRUE(process.waitUntilRunning(kStartMs));
        ASSERT_TRUE(WaitUntil([&] { return ClientPackage::installed(ws); }, 60000))
            << testing::treeOf(client()).join(u' ').toStdString();
        EXPECT_TRUE(process.terminate(kExitMs)) << process.errorOutput().toStdString();
        for (const auto& [name, bytes] : package.files())
            EXPECT_EQ(testing::readAll(client(QString::fromUtf8(name))), bytes) << name.toStdString();
        EXPECT_EQ(testing::treeOf(client()), package.wholeTree());
    }

    // `begins`: the moment the phase begins, seen from outside; `ends` the moment it is over.
    void trials(const char* phase,
                const QByteArray& fileFaults,
                qsizetype dataBytes,
                const std::function<bool()>& begins,
                const std::function<bool()>& ends);

    ClientPackage package;
};

void ClientInstall::trials(const char* phase,
                           const QByteArray& fileFaults,
                           qsizetype dataBytes,
                           const std::function<bool()>& begins,
                           const std::function<bool()>& ends) {
    package.offer(ws, fileFaults, 2, dataBytes);
    startDevserver({"gateway=none"});
    const QString packed = packLauncher();

    // A whole install, to see how long the phase lasts.
    qint64 length = 0;
    {
        LauncherProcess process;
        ASSERT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
        ASSERT_TRUE(PollUntil(begins, 30000)) << phase << " never began";
        QElapsedTimer clock;
        clock.start();
        ASSERT_TRUE(PollUntil(ends, 30000)) << phase << " never ended";
        length = clock.elapsed();
        ASSERT_TRUE(WaitUntil([&] { return ClientPackage::installed(ws); }, 60000));
        EXPECT_TRUE(process.terminate(kExitMs));
        EXPECT_EQ(testing::treeOf(client()), package.wholeTree());
    }
    std::cout << phase << " lasts " << length << " ms" << std::endl;

    for (int trial = 0; trial < kTrialsPerPhase; ++trial) {
        ASSERT_TRUE(QDir(client()).removeRecursively());
        const int at = moment(0, length);
        SCOPED_TRACE(trialName(phase, trial, at));
        {
            LauncherProcess process;
            ASSERT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
            ASSERT_TRUE(PollUntil(begins, 30000)) << phase << " never began";
            QElapsedTimer clock;
            clock.start();
            killAfter(process, clock, at);
        }
        EXPECT_EQ(brokenFiles(true), QStringList());
        EXPECT_FALSE(QFile::exists(client("mod_dedo_version.txt")) && QFile::exists(client("mod_dedo.zip.unpacking")))
            << "the version file says the client is in place while its package is half unpacked";
        completeTheInstall(packed);
        EXPECT_EQ(brokenFiles(false), QStringList());
    }
}

// A slow package: killed while it downloads.
TEST_F(ClientInstall, KilledWhileDownloading) {
    trials(
        "download", "mod_dedo.zip=rate:2000000\n", 1 << 20, [&] { return QFile::exists(client("mod_dedo.zip.part")); },
        [&] { return QFile::exists(client("mod_dedo.zip")); });
}

// Killed from the start of the full package's unpack to the end of the patch's.
TEST_F(ClientInstall, KilledWhileUnpacking) {
    trials(
        "unpack", "", 12 << 20, [&] { return QFile::exists(client("mod_dedo.zip.unpacking")); },
        [&] { return ClientPackage::installed(ws); });
}

// ---- the launcher itself, replaced by its update's script

class LauncherReplacement : public CrashConsistency {
protected:
    // The update script's shell while it runs; 0 when there is none.
    qint64 scriptProcess() const {
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            QFile cmdline(QStringLiteral("/proc/%1/cmdline").arg(pid));
            if (!cmdline.open(QIODevice::ReadOnly))
                continue;
            for (const QByteArray& argument : cmdline.readAll().split('\0'))
                if (argument.endsWith(".sh") && QString::fromLocal8Bit(argument).startsWith(ws.tempFolder()))
                    return pid.toLongLong();
        }
        return 0;
    }

    // The script, what it runs and the launcher it started, all at once: its own process group when it has one.
    void killScript(qint64 script) const {
        const pid_t group = ::getpgid(pid_t(script));
        if (group > 0 && group != ::getpgrp())
            ::kill(-group, SIGKILL);
        else
            ::kill(pid_t(script), SIGKILL);
        killLaunchers();
    }

    // Files beside the launcher that hold it: the launcher, its ".old" copy and the ".part" it goes in through.
    QStringList besideTheLauncher() const {
        return QDir(ws.path(QString()))
            .entryList({QString::fromLatin1(kLauncherName) + u'*'}, QDir::Files)
            .filter(QRegularExpression(QStringLiteral("^launcher(\\.old|\\.part)?$")));
    }

    // Starts the launcher there is, lets it update itself when it is old, and waits until the new one holds the
    // title and the gate answered it.
    void completeTheUpdate() {
        struct Ended {
            const LauncherReplacement& journey;
            ~Ended() { journey.killLaunchers(); }
        } ended{*this};
        const int port = dev.gatePort(kFirstServer);
        const qsizetype shaken = dev.gateEvents(port).filter("handshake ok").size();
        // The killed script's own file stays in the temporary folder, where nothing takes it for another.
        for (const QString& name : scriptsLeft())
            QFile::remove(QDir(ws.tempFolder()).filePath(name));
        LauncherProcess process;
        ASSERT_TRUE(process.start(launcherPath(), launcherEnvironment(), ws.runtimeFolder()));
        ASSERT_TRUE(WaitUntil(
            [&] {
                return testing::readAll(launcherPath()) == newLauncher && scriptsLeft().isEmpty() &&
                       !launcherIds().isEmpty() && dev.gateEvents(port).filter("handshake ok").size() > shaken;
            },
            30000))
            << "the new launcher did not come up; beside it: " << besideTheLauncher().join(u' ').toStdString();
        EXPECT_TRUE(QFileInfo(launcherPath()).isExecutable());
        EXPECT_EQ(besideTheLauncher(), QStringList{"launcher"});
    }
};

TEST_F(LauncherReplacement, KilledWhileTheScriptRuns) {
    offerNewLauncher(lowerMd5);
    startFixedDevserver();
    packOldLauncher();
    const QString packed = launcherPath();
    const QFile::Permissions permissions = QFile::permissions(packed);

    // A whole update: how long its script runs once the old launcher has ended, and the launcher file is there at
    // every moment of it (a kill at a moment it is not leaves none).
    qint64 length = 0;
    {
        LauncherProcess old;
        ASSERT_TRUE(old.start(packed, launcherEnvironment(), ws.runtimeFolder()));
        ASSERT_TRUE(old.waitForExit(kStartMs)) << "the old launcher ends once its script runs";
        QElapsedTimer clock;
        clock.start();
        bool missing = false;
        ASSERT_TRUE(PollUntil(
            [&] {
                missing = missing || !QFile::exists(launcherPath());
                return scriptsLeft().isEmpty();
            },
            kStartMs));
        length = clock.elapsed();
        EXPECT_FALSE(missing) << "there was no launcher file for a moment while the script replaced it";
        EXPECT_EQ(testing::readAll(launcherPath()), newLauncher);
        killLaunchers();
    }
    std::cout << "the script runs " << length << " ms" << std::endl;

    for (int trial = 0; trial < kTrialsPerPhase; ++trial) {
        QFile::remove(launcherPath());
        for (const QString& name : besideTheLauncher())
            QFile::remove(ws.path(name));
        testing::writeAll(launcherPath(), oldLauncher);
        QFile::setPermissions(launcherPath(), permissions);
        // Half the trials kill while the files are put in place, half while the new launcher starts.
        const int at = trial % 2 == 0 ? moment(0, 250) : moment(250, length);
        SCOPED_TRACE(trialName("self-update", trial, at));
        {
            LauncherProcess old;
            ASSERT_TRUE(old.start(launcherPath(), launcherEnvironment(), ws.runtimeFolder()));
            ASSERT_TRUE(old.waitForExit(kStartMs)) << "the old launcher ends once its script runs";
            QElapsedTimer clock;
            clock.start();
            qint64 script = 0;
            ASSERT_TRUE(PollUntil([&] { return (script = scriptProcess()) != 0 || scriptsLeft().isEmpty(); }, 2000));
            while (clock.elapsed() < at)
                QThread::usleep(200);
            if (script != 0)
                killScript(script);
            killLaunchers();
        }
        const QByteArray now = testing::readAll(launcherPath());
        EXPECT_TRUE(now == oldLauncher || now == newLauncher)
            << "the launcher is neither its old nor its new version: "
            << describe(QFile::exists(launcherPath()) ? std::optional<QByteArray>(now) : std::nullopt);
        EXPECT_TRUE(QFileInfo(launcherPath()).isExecutable());
        for (const QString& name : besideTheLauncher()) {
            const QByteArray bytes = testing::readAll(ws.path(name));
            EXPECT_TRUE(bytes == oldLauncher || bytes == newLauncher || newLauncher.startsWith(bytes))
                << name.toStdString() << ": " << describe(bytes);
        }

        completeTheUpdate();
    }
}

}  // namespace
}  // namespace oru::e2e
