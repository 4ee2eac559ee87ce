// The Linux machine registry: its file format, damaged files, and the read and write rules of both value kinds.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "platform/linux/file_machine_registry.h"
#include "platform/linux/registry_file.h"
#include "support/test_files.h"

using namespace oru::platform;

namespace {

// Checks the registry file at two levels. The in-memory tests pass values and hand-written text
// through serialize, parse and key normalization. The later ones let FileMachineRegistry work on
// files in a temporary folder and, where the stored result matters, parse the file again or open
// it with a second object. Throughout, kind 1 is a text and kind 2 a number.
const QString kKey = QStringLiteral("\\SOFTWARE\\VtClient\\ExePath");

TEST(RegistryFile, RoundTripsAnyText) {
    RegistryFile file;
    // Quote, backslash, line break and equals sign all have a meaning in the file format. Written
    // without escapes, the quote would end the text early and the line break would end the entry.
    const QString tricky = QStringLiteral("/home/玩家/a \"quoted\" \\ path/\nnext line=");
    file.setValue(kKey, QStringLiteral("Path12"), {1, tricky});
    file.setValue(kKey, QStringLiteral("Count"), {2, QStringLiteral("-5")});
    file.setValue(QStringLiteral("Other\\Key"), QStringLiteral("na\"me"), {1, QString()});
    const QByteArray text = file.serialize();
    // Starts as true, so the check below also proves that parse clears the flag for a sound file.
    bool damaged = true;
    const RegistryFile read = RegistryFile::parse(text, &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(read.serialize(), text);
    // The key was stored with a leading backslash and in mixed case. It is looked up here with a
    // trailing backslash and in lower case, and the value name in upper case, so neither case nor
    // outer backslashes may matter.
    EXPECT_EQ(read.value(QStringLiteral("software\\vtclient\\exepath\\"), QStringLiteral("PATH12"))->text, tricky);
    EXPECT_EQ(read.value(kKey, QStringLiteral("Count"))->kind, 2);
    EXPECT_FALSE(read.value(kKey, QStringLiteral("Path13")));
}

// Backslashes inside a key are part of it, even doubled ones, while a key made of nothing but
// backslashes becomes the empty key. The row with 5000 on either side checks that long runs are
// stripped completely.
TEST(RegistryFile, KeysLoseOnlyTheirOuterBackslashes) {
    const struct {
        QString key;
        QString normalized;
    } cases[] = {
        {QString(), QString()},
        {QStringLiteral("\\\\\\"), QString()},
        {QStringLiteral("\\A\\b\\\\"), QStringLiteral("A\\b")},
        {QStringLiteral("A\\\\b"), QStringLiteral("A\\\\b")},
        {QString(5000, u'\\') + u'x' + QString(5000, u'\\'), QStringLiteral("x")},
    };
    // The key's length is printed to tell the rows apart without dumping the one of 10001
    // characters.
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeRegistryKey(c.key), c.normalized) << c.key.size();
}

// Parsing ends at the first bad line. Entries before it survive, and sound ones behind it are
// dropped: in the row with the bad number, "c" is well formed but is not kept because "b" above it
// is broken.
TEST(RegistryFile, DamagedFilesAreReadAsFarAsTheyAreSound) {
    struct Case {
        const char* name;
        const char* text;
        QStringList names;  // the values of [K] that survive
        bool damaged;
    };
    // The sound row shows what is accepted: comments, blank lines and both line endings. A last
    // line without its line end counts as cut short even if its quotes are closed, since the end
    // of a longer text could be missing.
    const Case cases[] = {
        {"sound", "; comment\n\n[K]\n\"a\"=\"1\"\r\n\"b\"=dword:2\n", {"a", "b"}, false},
        {"unterminated quote", "[K]\n\"a\"=\"1\"\n\"b\"=\"2\n\"c\"=\"3\"\n", {"a"}, true},
        {"bad escape", "[K]\n\"a\"=\"1\"\n\"b\"=\"\\x\"\n", {"a"}, true},
        {"bad number", "[K]\n\"a\"=\"1\"\n\"b\"=dword:zz\n\"c\"=\"3\"\n", {"a"}, true},
        {"text behind the value", "[K]\n\"a\"=\"1\" junk\n", {}, true},
        {"value before any key", "\"a\"=\"1\"\n[K]\n\"b\"=\"2\"\n", {}, true},
        {"last line cut short", "[K]\n\"a\"=\"1\"\n\"b\"=\"2\"", {"a"}, true},
        {"binary garbage", "[K]\n\"a\"=\"1\"\n\xff\xfe\x00\x01\n", {"a"}, true},
    };
    for (const Case& c : cases) {
        bool damaged = false;
        const RegistryFile file = RegistryFile::parse(QByteArray(c.text), &damaged);
        EXPECT_EQ(damaged, c.damaged) << c.name;
        QStringList found;
        // Names are probed in this fixed order, so the expected lists have to be in the same
        // order.
        for (const char* name : {"a", "b", "c"}) {
            if (file.value(QStringLiteral("K"), QString::fromLatin1(name)))
                found.append(QString::fromLatin1(name));
        }
        EXPECT_EQ(found, c.names) << c.name;
    }
}

TEST(RegistryFile, MachineRegistryReadsAndWritesBothKinds) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // Neither folder level exists yet, so the first write has to create them along with the file.
    FileMachineRegistry registry(dir.filePath(QStringLiteral("cfg/oru-launcher/registry.ini")));

    QString value = QStringLiteral("before");
    EXPECT_FALSE(registry.ReadMachineRegistryValue(1, kKey, QStringLiteral("Path1"), value));
    EXPECT_EQ(value, QString());  // a missing value reads as empty

    ASSERT_TRUE(registry.WriteMachineRegistryValue(1, kKey, QStringLiteral("Path1"), QStringLiteral("  /games/a b/ ")));
    ASSERT_TRUE(registry.WriteMachineRegistryValue(2, kKey, QStringLiteral("Count"), QStringLiteral("42")));
    // A number must parse as one. The refused text must not reach the file either, which the read
    // of "Bad" below confirms.
    EXPECT_FALSE(registry.WriteMachineRegistryValue(2, kKey, QStringLiteral("Bad"), QStringLiteral("forty")));
    // A kind other than 1 and 2 reports success on writing, yet the table below finds no text
    // under "Other".
    EXPECT_TRUE(registry.WriteMachineRegistryValue(3, kKey, QStringLiteral("Other"), QStringLiteral("x")));

    struct Read {
        int kind;
        const char* name;
        bool ok;
        const char* value;
    };
    const Read reads[] = {
        {1, "Path1", true, "/games/a b/"},                           // blanks around a text are dropped on reading
        {2, "Count", true, "42"},          {1, "Count", false, ""},  // a number is not a text
        {2, "Path1", false, ""},           {2, "Bad", false, ""},   {1, "Other", false, ""},
        {3, "Path1", true, "kept"},  // other kinds read nothing and report the value as it was
    };
    for (const Read& r : reads) {
        // For the other kinds the variable starts with a mark, so that the table can tell "left
        // alone" from "emptied".
        QString read = r.kind == 3 ? QStringLiteral("kept") : QString();
        EXPECT_EQ(registry.ReadMachineRegistryValue(r.kind, kKey, QString::fromLatin1(r.name), read), r.ok) << r.name;
        EXPECT_EQ(read, QString::fromLatin1(r.value)) << r.name;
    }
    // A new registry object over the same file sees the same values; nothing else is left in the folder.
    QString again;
    EXPECT_TRUE(
        FileMachineRegistry(registry.filePath()).ReadMachineRegistryValue(1, kKey, QStringLiteral("path1"), again));
    // A helper file left behind by writing would show up in this list.
    EXPECT_EQ(QDir(dir.filePath(QStringLiteral("cfg/oru-launcher"))).entryList(QDir::Files),
              QStringList{"registry.ini"});
}

TEST(RegistryFile, WritingKeepsTheSoundPartOfADamagedFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("registry.ini"));
    // The file breaks off inside the text of Path2, so Path1 is its one sound entry.
    oru::testing::writeAll(path, "[SOFTWARE\\VtClient\\ExePath]\n\"Path1\"=\"/a/\"\n\"Path2\"=\"/b");
    FileMachineRegistry registry(path);
    QString value;
    EXPECT_TRUE(registry.ReadMachineRegistryValue(1, kKey, QStringLiteral("Path1"), value));
    EXPECT_EQ(value, QStringLiteral("/a/"));
    // Writing has to carry over the entries that could be read and drop the broken rest. The file
    // is sound again afterwards, without Path2.
    ASSERT_TRUE(registry.WriteMachineRegistryValue(1, kKey, QStringLiteral("Path3"), QStringLiteral("/c/")));
    bool damaged = true;
    const RegistryFile file = RegistryFile::parse(oru::testing::readAll(path), &damaged);
    EXPECT_FALSE(damaged);
    EXPECT_EQ(file.value(kKey, QStringLiteral("Path1"))->text, QStringLiteral("/a/"));
    EXPECT_EQ(file.value(kKey, QStringLiteral("Path3"))->text, QStringLiteral("/c/"));
    EXPECT_FALSE(file.value(kKey, QStringLiteral("Path2")));
}

TEST(RegistryFile, UnreadableFileOrFolderReportsFalse) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // The registry file's folder is a plain file: nothing can be opened below it.
    oru::testing::writeAll(dir.filePath(QStringLiteral("blocked")), "x");
    FileMachineRegistry registry(dir.filePath(QStringLiteral("blocked/registry.ini")));
    QString value = QStringLiteral("kept");
    EXPECT_FALSE(registry.ReadMachineRegistryValue(1, kKey, QStringLiteral("Path1"), value));
    // Unlike a missing value, which empties the variable, a file that cannot be opened leaves it
    // as it was.
    EXPECT_EQ(value, QStringLiteral("kept"));
    EXPECT_FALSE(registry.WriteMachineRegistryValue(1, kKey, QStringLiteral("Path1"), QStringLiteral("/x/")));
}

TEST(RegistryFile, DefaultPathFollowsXdgConfigHome) {
    const QByteArray saved = qgetenv("XDG_CONFIG_HOME");
    qputenv("XDG_CONFIG_HOME", "/tmp/oru-xdg");
    EXPECT_EQ(FileMachineRegistry::DefaultPath(), QStringLiteral("/tmp/oru-xdg/oru-launcher/registry.ini"));
    // A relative path does not count, so the result is the same as for an unset variable.
    qputenv("XDG_CONFIG_HOME", "relative/ignored");
    EXPECT_EQ(FileMachineRegistry::DefaultPath(),
              QDir::homePath() + QStringLiteral("/.config/oru-launcher/registry.ini"));
    qunsetenv("XDG_CONFIG_HOME");
    EXPECT_EQ(FileMachineRegistry::DefaultPath(),
              QDir::homePath() + QStringLiteral("/.config/oru-launcher/registry.ini"));
    // A null array means the variable was not set at all, and then it stays removed. One that was
    // set but empty is not null and is put back.
    if (!saved.isNull())
        qputenv("XDG_CONFIG_HOME", saved);
}

}  // namespace
