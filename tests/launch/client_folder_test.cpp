// The start-up steps of client detection on temporary folders, with PE files made by our generator.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "launch/client_folder.h"
#include "pe_image_builder.h"
#include "platform/linux/file_machine_registry.h"
#include "platform/version_resources.h"
#include "support/test_files.h"

using namespace oru::launch;
using oru::platform::FileMachineRegistry;
using oru::testing::PeFixture;
// A short name for the generator, so the case tables below can write a PE file as pe(description,
// version).
constexpr auto pe = oru::testing::MakePeFixture;
using oru::testing::WritePeImage;

namespace {

// The file description by which a file counts as our launcher. In the copy test below, a copy that
// carries kModule at the same version is still replaced.
const QString kLauncher = QStringLiteral("游戏登陆器");
const QString kModule = QStringLiteral("game Module");
const QString kKey = QStringLiteral("\\SOFTWARE\\VtClient\\ExePath");

// Each test gets its own instance, and with it a new temporary folder and a new registry file, so
// no test sees a value stored by another.
class LaunchClientFolder : public ::testing::Test {
protected:
    // The launcher folder has a blank, non-ASCII letters and a closing slash. The slash matters
    // because the tests append names such as GameClient7/ to it directly. A failed ASSERT here
    // keeps the test body from running.
    void SetUp() override {
        ASSERT_TRUE(m_dir.isValid());
        m_launcherFolder = m_dir.path() + QStringLiteral("/launcher 目录/");
        ASSERT_TRUE(QDir().mkpath(m_launcherFolder));
    }
    // Builds the two folders and one file that make a folder count as a kv client. The argument
    // must end in a slash, since names are simply appended. The return type must stay void,
    // because the ASSERT macros return without a value.
    void makeGameClient(const QString& folder) {
        ASSERT_TRUE(QDir().mkpath(folder + "mod_launcher"));
        ASSERT_TRUE(QDir().mkpath(folder + "mod_dedo"));
        oru::testing::writeAll(folder + "libcocos2d.dll", "dll");
    }
    // Reads back the value for one channel, for example Path12 for channel 12. The success flag is
    // dropped: value starts out empty, and the tests take an empty text to mean that nothing is
    // stored.
    QString registryValue(int channel) {
        QString value;
        m_registry.ReadMachineRegistryValue(1, kKey, QStringLiteral("Path%1").arg(channel), value);
        return value;
    }

    QTemporaryDir m_dir;
    QString m_launcherFolder;
    // The initialiser uses m_dir, so this member must stay declared after it. Members are built in
    // the order of their declaration.
    FileMachineRegistry m_registry{m_dir.filePath(QStringLiteral("config/oru-launcher/registry.ini"))};
};

TEST_F(LaunchClientFolder, LauncherInsideAClientFolderUsesIt) {
    makeGameClient(m_launcherFolder);
    const ClientFolderChoice choice = ResolveClientFolder(m_launcherFolder, QStringLiteral("kv"), 12, m_registry);
    EXPECT_TRUE(choice.launcherInside);
    EXPECT_EQ(choice.folder, m_launcherFolder);
    // A launcher that already lies in a client folder must not record that folder in the registry.
    EXPECT_EQ(registryValue(12), QString());
}

TEST_F(LaunchClientFolder, RegistryNamesAnExistingFolder) {
    const QString client = m_dir.path() + QStringLiteral("/elsewhere/client/");
    ASSERT_TRUE(QDir().mkpath(client));
    // The stored path starts with two blanks, while the folder expected below has none, so the
    // value has to be trimmed before it is used.
    ASSERT_TRUE(m_registry.WriteMachineRegistryValue(1, kKey, QStringLiteral("Path12"), QStringLiteral("  ") + client));
    // The launcher's folder holds a kv client, but the type in use is kv25D.
    makeGameClient(m_launcherFolder);
    const ClientFolderChoice choice = ResolveClientFolder(m_launcherFolder, QStringLiteral("kv25D"), 12, m_registry);
    EXPECT_FALSE(choice.launcherInside);
    EXPECT_EQ(choice.folder, client);
}

TEST_F(LaunchClientFolder, StaleOrMissingRegistryValueFallsBackToGameClientFolder) {
    // The first round stores nothing and so tests a missing value. The second stores a path to a
    // folder that does not exist. Both must end in the same fallback folder.
    for (const QString& stale : {QString(), m_dir.path() + QStringLiteral("/gone/")}) {
        if (!stale.isEmpty()) {
            ASSERT_TRUE(m_registry.WriteMachineRegistryValue(1, kKey, QStringLiteral("Path7"), stale));
        }
        const ClientFolderChoice choice = ResolveClientFolder(m_launcherFolder, QStringLiteral("kv"), 7, m_registry);
        const QString expected = m_launcherFolder + QStringLiteral("GameClient7/");
        EXPECT_FALSE(choice.launcherInside);
        EXPECT_EQ(choice.folder, expected);
        EXPECT_TRUE(QFileInfo(expected).isDir());
        // The fallback also writes its folder back, so in the second round the stale path must be
        // gone from the registry.
        EXPECT_EQ(registryValue(7), expected);
        // Without this, the folder made in the first round would satisfy the isDir check of the
        // second, even if nothing had been created there.
        ASSERT_TRUE(QDir(expected).removeRecursively());
    }
}

TEST_F(LaunchClientFolder, LauncherCopyIsReplacedOnlyWhenStaleOrForeign) {
    struct Case {
        const char* name;
        std::optional<PeFixture> copy;  // none: no copy yet
        bool replaced;
    };
    // The copy is replaced when it has another description, no readable version or a lower
    // version. Equal and newer versions stay. So does 2.1 against 2.1.0, where the part counts
    // differ; CompareVersionText reports such a pair as -2 and not as plainly older.
    const Case cases[] = {
        {"no copy", std::nullopt, true},
        {"same version", pe(kLauncher, QStringLiteral("2.1.0")), false},
        {"older copy", pe(kLauncher, QStringLiteral("2.0.9")), true},
        {"newer copy", pe(kLauncher, QStringLiteral("2.1.1")), false},
        {"other part count", pe(kLauncher, QStringLiteral("2.1")), false},
        {"not a launcher", pe(kModule, QStringLiteral("2.1.0")), true},
        {"no version resource", std::nullopt, true},
    };
    const QString running = m_dir.filePath(QStringLiteral("running"));
    ASSERT_TRUE(WritePeImage(running, pe(kLauncher, QStringLiteral("2.1.0"))));
    // The extra bytes make the running file differ from the fixture in the "same version" row.
    // Otherwise both could hold the same bytes, and the comparison below could not tell a kept
    // copy from a replaced one.
    oru::testing::writeAll(running, oru::testing::readAll(running) + "running launcher");
    for (const Case& c : cases) {
        const QString copy = m_launcherFolder + QStringLiteral("Oru Launcher");
        QFile::remove(copy);
        // Two rows carry no fixture and are told apart by name alone: "no version resource" gets a
        // file of plain bytes, "no copy" gets no file. Renaming that row here means changing the
        // comparison too.
        if (c.copy)
            ASSERT_TRUE(WritePeImage(copy, *c.copy));
        else if (QByteArray(c.name) == "no version resource")
            oru::testing::writeAll(copy, "plain bytes");
        const QByteArray before = oru::testing::readAll(copy);
        PlaceLauncherCopy(running, QStringLiteral("2.1.0"), copy);
        const QByteArray after = oru::testing::readAll(copy);
        EXPECT_EQ(after == oru::testing::readAll(running), c.replaced) << c.name;
        // Being unequal to the running file is not enough, as a half-written copy would pass as
        // well. A kept copy must still have its earlier bytes.
        if (!c.replaced) {
            EXPECT_EQ(after, before) << c.name;
        }
    }
}

TEST_F(LaunchClientFolder, ClientExecutableIsRepairedFromTheGameModule) {
    struct Case {
        const char* name;
        std::optional<QString> gameDescription;  // none: Game.exe missing
        bool withBackup;
        bool repaired;
    };
    // Game.exe is judged by its description. A wrong or missing one is repaired only if another
    // executable in the folder carries the module description; in the last row there is none.
    const Case cases[] = {
        {"intact", kModule, true, false},
        {"other description", QStringLiteral("something else"), true, true},
        {"missing", std::nullopt, true, true},
        {"no module to copy from", QStringLiteral("something else"), false, false},
    };
    for (const Case& c : cases) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/client folder/");
        ASSERT_TRUE(QDir().mkpath(folder));
        // A decoy that is present in every row. Its description is wrong, so it must not be taken
        // as the source, although it is an executable too.
        ASSERT_TRUE(WritePeImage(folder + "Other.exe", pe(QStringLiteral("a tool"), QStringLiteral("1.0"))));
        if (c.withBackup) {
            // The upper-case extension checks that the search ignores case. Version 9.9 marks the
            // origin: after a repair, Game.exe must report it in place of its own 1.0.
            ASSERT_TRUE(WritePeImage(folder + "Game-backup.EXE", pe(kModule, QStringLiteral("9.9"))));
        }
        if (c.gameDescription) {
            ASSERT_TRUE(WritePeImage(folder + "Game.exe", pe(*c.gameDescription, QStringLiteral("1.0"))));
        }
        const QByteArray before = oru::testing::readAll(folder + "Game.exe");
        // The returned path names the file that was copied from. An empty text means that nothing
        // was repaired.
        const QString source = RepairClientExecutable(folder, QStringLiteral("kv"));
        EXPECT_EQ(!source.isEmpty(), c.repaired) << c.name;
        if (c.repaired) {
            EXPECT_EQ(source, folder + "Game-backup.EXE") << c.name;
            EXPECT_EQ(oru::platform::GetFileVersionText(folder + "Game.exe"), QStringLiteral("9.9")) << c.name;
        } else {
            // Holds for the intact row, where a backup of another version lies ready, and for the
            // row without a source, where the foreign Game.exe stays as it was.
            EXPECT_EQ(oru::testing::readAll(folder + "Game.exe"), before) << c.name;
        }
    }
}

}  // namespace

namespace {

// Our own Linux launcher passes the copy's description test through its ELF note.
TEST_F(LaunchClientFolder, OurLinuxLauncherCopyIsKeptWhenCurrent) {
    const QString launcher = QStringLiteral(ORU_BIN_DIR "/oru-launcher");
    if (!QFile::exists(launcher))
        GTEST_SKIP() << "the launcher is not built in this configuration";
    // The launcher's own version is passed to both PlaceLauncherCopy calls, so the first copy
    // counts as current when the second call looks at it.
    const QString version = oru::platform::GetFileVersionText(launcher);
    ASSERT_FALSE(version.isEmpty());
    const QString copy = m_launcherFolder + QStringLiteral("Oru Launcher");
    // Plain text has neither description nor version, so the first call has to replace it.
    oru::testing::writeAll(copy, "an older build");
    PlaceLauncherCopy(launcher, version, copy);
    ASSERT_EQ(oru::platform::GetFileDescription(copy), kLauncher);
    EXPECT_TRUE(QFileInfo(copy).isExecutable());

    // Marked so a needless second copy would show: the current copy is left as it is.
    QFile marked(copy);
    ASSERT_TRUE(marked.open(QIODevice::Append));
    marked.write("marker");
    marked.close();
    PlaceLauncherCopy(launcher, version, copy);
    EXPECT_TRUE(oru::testing::readAll(copy).endsWith("marker"));
}

}  // namespace
