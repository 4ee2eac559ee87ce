// The launcher's replacement script, run for real with sh in a temporary folder: what ends up in the home folder,
// what is started, what is put back, and that nothing happens while the old launcher still runs.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include "platform/fake/fake_platform.h"
#include "update/self_update_script.h"

namespace oru::update {
namespace {

constexpr int kScriptMs = 30000;

class ScriptFolders {
public:
    ScriptFolders() {
        // A home folder with a blank and a quote in its name: every path must reach sh as one word.
        home = root.filePath(QStringLiteral("my 'home'")) + u'/';
        // Both folders end in a slash because the tests append file names directly.
        temp = root.filePath(QStringLiteral("temp")) + u'/';
        QDir().mkpath(home);
        QDir().mkpath(temp);
        marker = root.filePath(QStringLiteral("started"));
    }

    // A file with `text`; executable when asked.
    static void write(const QString& path, const QByteArray& text, bool executable) {
        // Lets data/a.txt and the extraction folder come into being with their first file.
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile f(path);
        // A failed assertion here ends only this function; the calling test goes on with the
        // failure recorded.
        ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(text);
        f.close();
        // The whole permission set is replaced, so without `executable` the file has no exec bit
        // even if it had one before.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        f.setPermissions(p);
    }
    // A stand-in launcher that notes its start (and whether `watched` still ran then) in the marker file.
    QByteArray launcher(const QByteArray& name, qint64 watched = 0) const {
        // kill -0 sends no signal and only tells whether the process exists. With no process to
        // watch the state is fixed to "after", so both kinds of launcher leave a line of the same
        // form, such as "new after".
        const QByteArray check = watched > 0 ? "if kill -0 " + QByteArray::number(watched) +
                                                   " 2>/dev/null; then state=early; else state=after; fi\n"
                                             : QByteArray("state=after\n");
        // The name in the second line makes the old and new launcher differ in their bytes, which
        // the tests compare. The marker may stand in plain single quotes because it lies beside
        // the home folder, not inside the one with a quote in its name.
        return "#!/bin/sh\n# " + name + "\n" + check + "echo \"" + name + " $state\" > '" + marker.toUtf8() + "'\n";
    }
    // The "<missing>" text keeps an absent file apart from an empty one.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
    }

    // Starts the script and returns its path without waiting; the caller waits on `process`. An
    // empty path means the script could not be written and nothing was started.
    QString runScript(const SelfUpdateScript& script, QProcess* process) const {
        const QString path = temp + QStringLiteral("update.sh");
        QFile f(path);
        if (!f.open(QIODevice::WriteOnly))
            return QString();
        f.write("#!/bin/sh\n" + script.lines().join(u'\n').toUtf8() + '\n');
        // Closed before the start so that sh finds all lines on disk. The path is an argument to
        // /bin/sh, so the script needs no exec bit.
        f.close();
        process->start(QStringLiteral("/bin/sh"), {path});
        return path;
    }

    // Removed with everything below it when the object goes; the other three members are paths
    // inside it.
    QTemporaryDir root;
    QString home;
    QString temp;
    QString marker;
};

struct ScriptCase {
    const char* name;
    bool archive;        // sources in an extraction folder, with a data file beside the launcher
    bool newName;        // the new launcher has a name of its own
    bool newExecutable;  // the downloaded launcher carries the exec bit
    bool sourceMissing;  // the download went away before the script ran
    bool replaced;       // expected: the new files are in place and the new launcher started
};

TEST(SelfUpdateScript, ReplacesStartsOrPutsBack) {
    // The last three rows must end with the old files back: a launcher without the exec bit, a
    // source that is gone, and a launcher name that the archive does not deliver.
    const ScriptCase cases[] = {
        {"plain download", false, false, true, false, true},
        {"archive with a sub-folder", true, false, true, false, true},
        {"new launcher under a new name", false, true, true, false, true},
        {"new launcher not executable", true, false, false, false, false},
        {"download missing", false, false, true, true, false},
        {"new name missing from the archive", true, true, true, true, false},
    };
    for (const ScriptCase& c : cases) {
        SCOPED_TRACE(c.name);
        // New folders for each case, so no marker or backup is carried over from the one before.
        ScriptFolders f;
        const QString exe = f.home + QStringLiteral("L");
        const QString data = f.home + QStringLiteral("data/a.txt");
        ScriptFolders::write(exe, f.launcher("old"), true);
        ScriptFolders::write(data, "old data", false);

        SelfUpdateScript s;
        s.exe = exe;
        s.old = exe;
        s.newLauncher = c.newName ? f.home + QStringLiteral("L2") : exe;
        s.tempFolder = f.temp;
        if (c.archive) {
            // A folder of its own inside the temporary one, so the checks can tell the removal of
            // the first from that of the second.
            s.extractFolder = f.temp + QStringLiteral("0123ABCD/");
            s.sources << s.extractFolder + QStringLiteral("L") << s.extractFolder + QStringLiteral("data/a.txt");
            s.targets << exe << data;
        } else {
            // For a plain download the extraction folder is the temporary folder itself. The
            // script must see that they are equal and leave it standing.
            s.extractFolder = f.temp;
            s.sources << f.temp + QStringLiteral("tmpA1B2");
            s.targets << s.newLauncher;
        }
        if (!c.sourceMissing) {
            ScriptFolders::write(s.sources.at(0), f.launcher("new"), c.newExecutable);
            if (c.archive)
                ScriptFolders::write(s.sources.at(1), "new data", false);
        } else if (c.archive) {
            // For an archive, sourceMissing does not leave the sources out. Both files are there
            // and can be moved to L and data/a.txt, but newLauncher is L2, which is no target, so
            // the script has nothing to start and must undo both moves.
            ScriptFolders::write(s.sources.at(0), f.launcher("new"), true);
            ScriptFolders::write(s.sources.at(1), "new data", false);
        }

        QProcess sh;
        const QString scriptPath = f.runScript(s, &sh);
        ASSERT_TRUE(sh.waitForFinished(kScriptMs));
        const QByteArray started = ScriptFolders::read(f.marker);

        EXPECT_FALSE(QFile::exists(scriptPath)) << "the script removes itself";
        // Holds for both outcomes: a source is either moved to its target or cleaned away after a
        // failure.
        for (const QString& source : s.sources)
            EXPECT_FALSE(QFile::exists(source)) << "temporary left: " << source.toStdString();
        if (c.archive) {
            EXPECT_FALSE(QDir(s.extractFolder).exists()) << "the extraction folder is removed";
        } else {
            EXPECT_TRUE(QDir(f.temp).exists()) << "the temporary folder itself stays";
        }
        // Backups must be gone after a success and after a restore alike.
        for (const QString& path : {exe, data, f.home + QStringLiteral("L2")})
            EXPECT_FALSE(QFile::exists(path + QStringLiteral(".old"))) << path.toStdString();

        if (c.replaced) {
            EXPECT_EQ(sh.exitCode(), 0);
            EXPECT_EQ(started, "new after\n");
            EXPECT_EQ(ScriptFolders::read(s.newLauncher), f.launcher("new"));
            if (c.newName) {
                EXPECT_FALSE(QFile::exists(exe)) << "the old launcher goes, as it would be replaced";
            }
            // A plain download does not list the data file as a target, so it keeps its old text
            // even on success.
            EXPECT_EQ(ScriptFolders::read(data), c.archive ? QByteArray("new data") : QByteArray("old data"));
        } else {
            EXPECT_EQ(sh.exitCode(), 1);
            EXPECT_EQ(started, "<missing>") << "nothing is started";
            EXPECT_EQ(ScriptFolders::read(exe), f.launcher("old")) << "the old launcher is back";
            // The way to the backup and back must keep the exec bit, or the player's launcher
            // could no longer be started.
            EXPECT_TRUE(QFileInfo(exe).isExecutable());
            EXPECT_EQ(ScriptFolders::read(data), "old data") << "every target is back";
        }
    }
}

// While the old launcher runs nothing is replaced or started; once it ends, the new launcher starts.
TEST(SelfUpdateScript, WaitsForTheOldLauncher) {
    ScriptFolders f;
    QProcess running;
    // `read line` blocks until its input closes, which gives a live process whose end the test
    // decides.
    running.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QStringLiteral("read line")});
    ASSERT_TRUE(running.waitForStarted());
    const qint64 pid = running.processId();

    const QString exe = f.home + QStringLiteral("L");
    ScriptFolders::write(exe, f.launcher("old"), true);
    SelfUpdateScript s;
    s.processId = pid;
    s.exe = s.old = s.newLauncher = exe;
    s.tempFolder = s.extractFolder = f.temp;
    s.sources << f.temp + QStringLiteral("tmpX");
    s.targets << exe;
    // The new launcher probes the same process when it starts and would write "new early" if the
    // script had not waited.
    ScriptFolders::write(s.sources.at(0), f.launcher("new", pid), true);

    QProcess sh;
    f.runScript(s, &sh);
    ASSERT_TRUE(sh.waitForStarted());
    // waitForFinished returns false on a timeout, so these 1.5 seconds are the time in which the
    // script must still be waiting.
    EXPECT_FALSE(sh.waitForFinished(1500)) << "the script ended while the old launcher ran";
    EXPECT_EQ(ScriptFolders::read(exe), f.launcher("old"));

    // End of input makes `read` return and the shell exit.
    running.closeWriteChannel();
    // Waiting also collects the ended child. Until that happens kill -0 still succeeds for it, and
    // the script would go on waiting.
    ASSERT_TRUE(running.waitForFinished(kScriptMs));
    ASSERT_TRUE(sh.waitForFinished(kScriptMs));
    EXPECT_EQ(ScriptFolders::read(f.marker), "new after\n");
    EXPECT_EQ(ScriptFolders::read(exe), f.launcher("new", pid));
}

TEST(SelfUpdateScript, IsWrittenToTheTemporaryFolderAndStarted) {
    platform::FakePlatform platform;
    SelfUpdateScript s;
    // These paths need not exist, as the fake records the script in place of running it.
    s.exe = s.old = s.newLauncher = QStringLiteral("/h/L");
    s.sources << QStringLiteral("/t/tmp1");
    s.targets << QStringLiteral("/h/L");
    QString path;
    // One FakePlatform fills both platform parameters, so the written script and its start are
    // recorded in the same object.
    ASSERT_TRUE(WriteSelfUpdateBatch(platform, platform, s, QStringLiteral("/h/"), &path));
    EXPECT_TRUE(path.startsWith(platform.tempPath()));
    EXPECT_TRUE(path.endsWith(platform.scriptSuffix()));
    EXPECT_EQ(platform.scripts.value(path), s.lines());
    ASSERT_EQ(platform.startedScripts.size(), 1);

    // Writing still works here; the failed start alone must turn the result to false.
    platform.scriptStartSucceeds = false;
    EXPECT_FALSE(WriteSelfUpdateBatch(platform, platform, s, QStringLiteral("/h/"), &path));
}

}  // namespace
}  // namespace oru::update
