// Zip unpacking: names in both forms, folders, attributes, selection, progress and cancel, and the hostile set —
// whatever an archive says, nothing lands outside the destination, no partial file stays and the installed file an
// entry would replace keeps its bytes.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "common/ansi.h"
#include "support/hostile_workspace.h"
#include "support/test_files.h"
#include "update/zip_extractor.h"
#include "zip_builder.h"

namespace oru::testing {
namespace {

using update::ZipEntry;
using update::ZipExtractor;
using update::ZipLimits;

// These are UTF-8 bytes, so an entry with this name must also set utf8Flag; without it the name is
// read in the configured code page.
const QByteArray kChineseUtf8 = QStringLiteral(u"客户端/说明.txt").toUtf8();

ZipFixtureEntry stored(QByteArray name, QByteArray data) {
    ZipFixtureEntry e(std::move(name), std::move(data));
    e.deflate = false;
    return e;
}

// Callers pass the trailing slash themselves, since only the directory mark is set here.
ZipFixtureEntry folder(QByteArray name) {
    ZipFixtureEntry e(std::move(name));
    e.directory = true;
    return e;
}

// Host 3 means Unix in the zip format. The mode is a full st_mode with the file type in it:
// 0100755 is a regular file with permissions 0755, and 0120777 is a symbolic link.
ZipFixtureEntry unixEntry(QByteArray name, QByteArray data, quint32 mode) {
    ZipFixtureEntry e(std::move(name), std::move(data));
    e.host = 3;
    e.unixMode = mode;
    return e;
}

// The file name is fixed, and HostileZip passes the same name to expectNothingEscaped.
QString writeArchive(const QString& folder, const QByteArray& bytes) {
    const QString path = folder + "/package.zip";
    writeAll(path, bytes);
    return path;
}

// lstat looks at the path itself and does not follow a link. The mask 07777 keeps the set-id and
// sticky bits, so a file left at 06755 is not mistaken for 0755. If lstat fails, the zeroed struct
// gives 0, which matches no expected mode.
quint32 modeOf(const QString& path) {
    struct stat info {};
    ::lstat(QFile::encodeName(path).constData(), &info);
    return info.st_mode & 07777;
}

class ZipExtract : public ::testing::Test {
protected:
    // Set again before each test because names without a UTF-8 mark are decoded with it, and one
    // of the tests changes it.
    void SetUp() override { ASSERT_TRUE(common::setAnsiCodePage("CP936")); }
    QTemporaryDir m_dir;
    // Must stay below m_dir, which it reads when it is initialised. The folder itself is not
    // created here: extraction has to make it, and NotAZipArchive relies on its absence.
    QString m_dest = m_dir.path() + "/dest";
};

// The names take different routes to the disk: flagged UTF-8, code page bytes, a Unicode path
// field and backslash separators. The two files in 客户端 are named in different encodings and must
// still meet in one folder.
TEST_F(ZipExtract, UnpacksFilesFoldersAndBothNameForms) {
    ZipFixtureEntry flagged(kChineseUtf8, "utf8");
    flagged.utf8Flag = true;
    ZipFixtureEntry flaggedFolder = folder(QStringLiteral(u"客户端/").toUtf8());
    flaggedFolder.utf8Flag = true;
    ZipFixtureEntry ansi(common::toAnsi(QStringLiteral(u"客户端/图标.ico")), "ansi");
    // The two names differ on purpose. Only the one from the Unicode path field may show up in the
    // tree; finding 旧名.txt would mean that the field was ignored.
    ZipFixtureEntry unicodeField(common::toAnsi(QStringLiteral(u"旧名.txt")), "field");
    unicodeField.unicodePath = QStringLiteral(u"新名.txt").toUtf8();
    const QByteArray big(300000, 'z');
    const QString archive = writeArchive(m_dir.path(), buildZip({folder("empty/"),
                                                                 flaggedFolder,
                                                                 flagged,
                                                                 ansi,
                                                                 unicodeField,
                                                                 stored("data\\maps\\m1.map", "map one"),
                                                                 {"big.bin", big},
                                                                 stored("zero.txt", "")}));

    ZipExtractor extractor;
    ASSERT_TRUE(extractor.extract(archive, m_dest)) << extractor.errorText().toStdString();
    // Comparing the whole tree also catches anything extra, such as a leftover temporary. No entry
    // exists for data or data/maps, so they have to be created for the file inside them.
    EXPECT_EQ(treeOf(m_dest), QStringList({"big.bin", "data", "data/maps", "data/maps/m1.map", "empty", "zero.txt",
                                           "客户端", "客户端/图标.ico", "客户端/说明.txt", "新名.txt"}));
    EXPECT_EQ(readAll(m_dest + "/客户端/说明.txt"), "utf8");
    EXPECT_EQ(readAll(m_dest + "/客户端/图标.ico"), "ansi");
    EXPECT_EQ(readAll(m_dest + "/新名.txt"), "field");
    EXPECT_EQ(readAll(m_dest + "/data/maps/m1.map"), "map one");
    EXPECT_EQ(readAll(m_dest + "/big.bin"), big);
    EXPECT_EQ(QFileInfo(m_dest + "/zero.txt").size(), 0);
}

TEST_F(ZipExtract, AnsiNamesFollowTheConfiguredCodePage) {
    ASSERT_TRUE(common::setAnsiCodePage("CP1252"));
    // Byte E9 is é in CP1252. It is not valid UTF-8 at this place, so the right name can come only
    // from the code page.
    const QString archive = writeArchive(m_dir.path(), buildZip({{"caf\xe9.txt", "x"}}));
    ZipExtractor extractor;
    const bool ok = extractor.extract(archive, m_dest);
    // Restored before the result is asserted, because a failing ASSERT leaves the test at once and
    // would keep CP1252 set for whatever runs next.
    ASSERT_TRUE(common::setAnsiCodePage("CP936"));
    ASSERT_TRUE(ok) << extractor.errorText().toStdString();
    EXPECT_EQ(treeOf(m_dest), QStringList({QStringLiteral(u"café.txt")}));
}

struct ModeCase {
    const char* label;
    ZipFixtureEntry entry;
    quint32 expected;
};

TEST_F(ZipExtract, KeepsPermissionsButNeverSetIdBits) {
    ZipFixtureEntry readOnly("ro.txt", "r");
    readOnly.readOnly = true;
    // Only the lower nine permission bits survive: 0106755 loses its set-id bits and becomes 0755,
    // and 0101777 becomes 0777. Owner read is added when missing, so 0100000 gives 0400. An entry
    // without a Unix mode gets 0644, or 0444 when it is marked read-only.
    const ModeCase cases[] = {
        {"unix executable", unixEntry("run.sh", "#!", 0100755), 0755},
        {"set-uid and set-gid dropped", unixEntry("suid", "s", 0106755), 0755},
        {"sticky dropped", unixEntry("sticky", "s", 0101777), 0777},
        {"owner can always read", unixEntry("none", "n", 0100000), 0400},
        {"DOS read-only", readOnly, 0444},
        {"DOS plain", {"plain.txt", "p"}, 0644},
    };
    QList<ZipFixtureEntry> entries;
    for (const ModeCase& c : cases)
        entries.append(c.entry);
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.extract(writeArchive(m_dir.path(), buildZip(entries)), m_dest));
    for (const ModeCase& c : cases)
        EXPECT_EQ(modeOf(m_dest + "/" + c.entry.name), c.expected) << c.label;
}

TEST_F(ZipExtract, Zip64AndDataDescriptors) {
    ZipFixtureEntry described("described.txt", QByteArray(5000, 'd'));
    described.dataDescriptor = true;
    // With a data descriptor, the sizes and the CRC follow the data. A deflate stream marks its
    // own end but stored data does not, so this entry can be read correctly only with the size
    // from the directory.
    ZipFixtureEntry storedDescribed = stored("stored.txt", "stored and described");
    storedDescribed.dataDescriptor = true;
    for (const bool zip64 : {false, true}) {
        // A new folder for each round, so files unpacked in the first round cannot satisfy the
        // checks of the second.
        QTemporaryDir dir;
        const QString dest = dir.path() + "/dest";
        const QString archive =
            writeArchive(dir.path(), buildZip({{"plain.txt", "plain"}, described, storedDescribed}, {}, zip64));
        ZipExtractor extractor;
        ASSERT_TRUE(extractor.extract(archive, dest)) << zip64 << ": " << extractor.errorText().toStdString();
        EXPECT_EQ(readAll(dest + "/plain.txt"), "plain") << zip64;
        EXPECT_EQ(readAll(dest + "/described.txt"), QByteArray(5000, 'd')) << zip64;
        EXPECT_EQ(readAll(dest + "/stored.txt"), "stored and described") << zip64;
        ASSERT_EQ(extractor.directory().entries.size(), 3) << zip64;
        // Entry 1 is described.txt. Its unpacked size must be known from the directory in both
        // formats, although a descriptor is used.
        EXPECT_EQ(extractor.directory().entries[1].size, 5000u) << zip64;
    }
}

// The data goes through a ring sized to what the chosen entries hold, at most 4 MiB: a large entry wraps around it,
// a small archive gets a small ring, and neither loses or moves a byte.
TEST_F(ZipExtract, EntriesKeepTheirBytesWhateverTheRingSize) {
    // The first archive holds about 130 KB and needs only a small ring. In the second, big.bin has
    // 5242883 bytes against a ring of at most 4194304, so it must wrap, and the odd 3 bytes keep
    // its end off a round boundary. Noise is used because a shifted byte would not show in a run
    // of equal ones.
    const struct {
        const char* label;
        QList<ZipFixtureEntry> entries;
    } cases[] = {
        {"small archive", {{"a.bin", noiseBytes(100 * 1024, 1)}, stored("b.bin", noiseBytes(30000, 2)), {"c.txt", ""}}},
        {"larger than the ring",
         {{"big.bin", noiseBytes((5 << 20) + 3, 3)}, stored("after.bin", noiseBytes(70000, 4)), {"last.txt", "last"}}},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const QString dest = dir.path() + "/dest";
        ZipExtractor extractor;
        ASSERT_TRUE(extractor.extract(writeArchive(dir.path(), buildZip(c.entries)), dest))
            << c.label << ": " << extractor.errorText().toStdString();
        // Also checks the entries behind the large one, whose data starts wherever the wrapped
        // ring happened to stand.
        for (const ZipFixtureEntry& entry : c.entries)
            EXPECT_EQ(readAll(dest + "/" + QString::fromUtf8(entry.name)), entry.data)
                << c.label << " " << entry.name.constData();
    }
}

TEST_F(ZipExtract, LocalOrderDifferentFromDirectoryOrder) {
    const QString archive = writeArchive(
        m_dir.path(), buildZip({{"a.txt", "first"}, stored("b.txt", "second"), {"c.txt", "third"}}, {2, 0, 1}));
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.extract(archive, m_dest)) << extractor.errorText().toStdString();
    EXPECT_EQ(readAll(m_dest + "/a.txt"), "first");
    EXPECT_EQ(readAll(m_dest + "/b.txt"), "second");
    EXPECT_EQ(readAll(m_dest + "/c.txt"), "third");
    ASSERT_EQ(extractor.directory().entries.size(), 3);
    // The list {2, 0, 1} puts the directory in the order c, a, b. The parsed directory keeps that
    // order, so b.txt comes last although its data lies in the middle.
    EXPECT_EQ(extractor.directory().entries.last().name, "b.txt");
}

TEST_F(ZipExtract, SelectionProgressAndOverwrite) {
    ASSERT_TRUE(QDir().mkpath(m_dest));
    writeAll(m_dest + "/keep.dat", "installed");
    // With owner read only, opening the old file for writing would be refused to an ordinary user.
    // The update must still succeed, so the file has to be replaced rather than rewritten.
    ASSERT_TRUE(QFile::setPermissions(m_dest + "/keep.dat", QFile::ReadOwner));
    const QByteArray big(200000, 'b');
    const QString archive = writeArchive(
        m_dir.path(), buildZip({{"skip.txt", "no"}, {"keep.dat", big}, folder("sub/"), {"sub/x.txt", "x"}}));

    struct Event {
        QString name;
        int index, count;
    };
    QList<Event> begun;
    QList<QPair<QString, bool>> ended;
    quint64 lastDone = 0, lastTotal = 0;
    ZipExtractor extractor;
    extractor.setSelector([](const ZipEntry& e) { return e.name != "skip.txt"; });
    extractor.setOnFileBegin([&](const ZipEntry& e, int index, int count) { begun.append({e.name, index, count}); });
    extractor.setOnFileEnd([&](const ZipEntry& e, bool ok) { ended.append({e.name, ok}); });
    extractor.setOnFileProgress([&](const ZipEntry& e, quint64 done, quint64 total) {
        // Only the large file is followed. Its count may repeat but never go back, and the last
        // report must reach the full 200000 bytes, so a progress bar ends at its maximum.
        if (e.name == "keep.dat") {
            EXPECT_GE(done, lastDone);
            lastDone = done;
            lastTotal = total;
        }
    });
    ASSERT_TRUE(extractor.extract(archive, m_dest)) << extractor.errorText().toStdString();

    EXPECT_EQ(treeOf(m_dest), QStringList({"keep.dat", "sub", "sub/x.txt"}));
    EXPECT_EQ(readAll(m_dest + "/keep.dat"), big);
    ASSERT_EQ(begun.size(), 3);
    EXPECT_EQ(begun[0].name, "keep.dat");
    EXPECT_EQ(begun[2].name, "sub/x.txt");
    // The index starts at 0 and runs over the chosen entries only. Of the four entries skip.txt is
    // left out, and the folder sub/ counts like a file, so sub/x.txt has index 2 of 3.
    EXPECT_EQ(begun[2].index, 2);
    EXPECT_EQ(begun[2].count, 3);
    EXPECT_EQ(ended.size(), 3);
    EXPECT_TRUE(ended[0].second && ended[1].second && ended[2].second);
    EXPECT_EQ(lastDone, quint64(big.size()));
    EXPECT_EQ(lastTotal, quint64(big.size()));
}

TEST_F(ZipExtract, CancelLeavesNoPartialFile) {
    ASSERT_TRUE(QDir().mkpath(m_dest));
    writeAll(m_dest + "/big.bin", "installed");
    QByteArray big(4 << 20, '\0');
    for (int i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>((i * 7919) >> 3);
    const QString archive = writeArchive(m_dir.path(), buildZip({{"big.bin", big}, {"after.txt", "a"}}));
    // The extractor gets only the address, so the flag is declared first and outlives it.
    std::atomic_bool cancel{false};
    ZipExtractor extractor;
    extractor.setCancelFlag(&cancel);
    extractor.setOnFileProgress([&](const ZipEntry&, quint64 done, quint64) {
        // A report of 0 bytes is let through, so the run is stopped while big.bin is under way and
        // not before any of its data has moved.
        if (done > 0)
            cancel = true;
    });
    EXPECT_FALSE(extractor.extract(archive, m_dest));
    EXPECT_EQ(extractor.errorText(), "cancelled");
    // The tree must hold neither after.txt nor a temporary of big.bin. Together with the content
    // check below, this shows that the old file is replaced only once the new one is complete.
    EXPECT_EQ(treeOf(m_dest), QStringList({"big.bin"}));
    EXPECT_EQ(readAll(m_dest + "/big.bin"), "installed");
}

// Files are written behind the reading: a fault in one entry must still stop the run there, with every entry before
// it in place, nothing of it or of the entries read after it written, and each begun entry ended once, in order.
TEST_F(ZipExtract, AFailedEntryStopsTheRunBehindIt) {
    // The two faults surface at different stages. The wrong CRC is known only after all 300000
    // bytes have been unpacked, while the folder in the way shows only when the finished file is
    // to be put in place.
    const struct {
        const char* label;
        ZipFixtureEntry middle;
        QString blockingFolder;  // a folder already where the middle entry goes
        const char* reason;
    } cases[] = {
        {"wrong CRC",
         [] {
             ZipFixtureEntry e("mid.bin", QByteArray(300000, 'm'));
             e.crc = 0x1234;
             return e;
         }(),
         {},
         "mid.bin fails its CRC check"},
        {"a folder in the way", ZipFixtureEntry("mid.bin", QByteArray(300000, 'm')), "mid.bin",
         "cannot put mid.bin in place"},
    };
    for (const auto& c : cases) {
        const QTemporaryDir dir;
        const QString dest = dir.path() + "/dest";
        // Without a blocking folder this creates just the destination, since the name is then
        // empty.
        ASSERT_TRUE(QDir().mkpath(dest + "/" + c.blockingFolder));
        const QString archive = writeArchive(dir.path(), buildZip({{"first.bin", QByteArray(200000, 'f')},
                                                                   c.middle,
                                                                   {"after.txt", "a"},
                                                                   folder("sub/"),
                                                                   {"sub/later.txt", "l"}}));
        QStringList begun, ended;
        ZipExtractor extractor;
        extractor.setOnFileBegin([&](const ZipEntry& e, int, int) { begun.append(e.name); });
        // Name and outcome go into one string, so a single comparison checks the order, the entry
        // and its result.
        extractor.setOnFileEnd(
            [&](const ZipEntry& e, bool ok) { ended.append(e.name + (ok ? QString() : QStringLiteral(" failed"))); });
        EXPECT_FALSE(extractor.extract(archive, dest)) << c.label;
        EXPECT_TRUE(extractor.errorText().endsWith(QLatin1String(c.reason))) << extractor.errorText().toStdString();
        // In the second case mid.bin is expected in the tree as the folder that was there before,
        // not as an unpacked file.
        QStringList expectedTree{"first.bin"};
        if (!c.blockingFolder.isEmpty())
            expectedTree.append(c.blockingFolder);
        EXPECT_EQ(treeOf(dest), expectedTree) << c.label;
        EXPECT_EQ(readAll(dest + "/first.bin"), QByteArray(200000, 'f')) << c.label;
        ASSERT_EQ(ended.size(), begun.size()) << c.label;
        // How many entries have begun when the fault shows depends on how far the reading ran
        // ahead. Only the first two are certain; the loop below requires each later one to end as
        // failed, in the order it began.
        ASSERT_GE(ended.size(), 2) << c.label;
        EXPECT_EQ(ended[0], "first.bin") << c.label;
        EXPECT_EQ(ended[1], "mid.bin failed") << c.label;
        for (int i = 2; i < ended.size(); ++i)
            EXPECT_EQ(ended[i], begun[i] + " failed") << c.label;
    }
}

TEST_F(ZipExtract, TemporariesOfAKilledRunAreRemoved) {
    // A process that has ended: its pid names no one (until reused, which a test run does not reach).
    const pid_t child = ::fork();
    // _exit leaves without running the exit handlers and buffer flushes that the child inherited
    // from the test process.
    if (child == 0)
        ::_exit(0);
    ASSERT_GT(child, 0);
    ::waitpid(child, nullptr, 0);
    // The child has been waited for, because an ended process still holds its pid until then. The
    // pid in the name tells extraction whether the owner of a temporary is still running.
    const QString dead = QStringLiteral(".oru-unrar-%1-0-1.tmp").arg(child);
    // The parent process is running, so a temporary that carries its pid must be left alone.
    const QString alive = QStringLiteral(".oru-unrar-%1-0-1.tmp").arg(::getppid());
    ASSERT_TRUE(QDir().mkpath(m_dest + "/sub"));
    for (const QString& name : {dead, alive, QStringLiteral("other.tmp")})
        writeAll(m_dest + "/sub/" + name, "half");
    // One leftover lies in the destination itself and one in sub, since both folders receive a
    // file and both have to be cleared.
    writeAll(m_dest + "/" + dead, "half");

    ZipExtractor extractor;
    ASSERT_TRUE(extractor.extract(writeArchive(m_dir.path(), buildZip({{"sub/a.txt", "a"}, {"b.txt", "b"}})), m_dest));
    QStringList expected{"b.txt", "sub", "sub/a.txt", "sub/other.tmp", "sub/" + alive};
    // Sorted because a dot comes before letters, so the surviving temporary stands ahead of
    // sub/a.txt and not where it is listed above. The file other.tmp stays too, as its name lacks
    // the prefix and pid.
    expected.sort();
    EXPECT_EQ(treeOf(m_dest), expected);
}

TEST_F(ZipExtract, NotAZipArchive) {
    const struct {
        const char* label;
        QByteArray bytes;
    } cases[] = {
        {"empty", {}},
        {"text", "hello, this is not a zip archive at all"},
        {"end record only, pointing nowhere",
         QByteArray("PK\x05\x06", 4) + QByteArray(8, '\0') + "\x10\0\0\0\x10\0\0\0" + QByteArray(2, '\0')},
    };
    for (const auto& c : cases) {
        ZipExtractor extractor;
        EXPECT_FALSE(extractor.extract(writeArchive(m_dir.path(), c.bytes), m_dest)) << c.label;
        EXPECT_FALSE(extractor.errorText().isEmpty()) << c.label;
        // Nothing in this test creates the destination, so its absence shows that the archive was
        // refused before any folder was made.
        EXPECT_FALSE(QFileInfo::exists(m_dest)) << c.label;
    }
}

// The hostile set.

struct HostileCase {
    const char* label;
    // The hostile entries, given the absolute path of the folder outside the destination.
    std::function<QList<ZipFixtureEntry>(const QString& outside)> entries;
    const char* reason;  // what the error text names
    int cutTail = 0;     // bytes cut off the end of the archive
    ZipLimits limits{};
};

// gtest finds this overload by its parameter type, so it must stay in the namespace of
// HostileCase. Without it, a failure would print the raw bytes of the struct.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.label;
}

// The entry that would replace the installed victim.txt.
ZipFixtureEntry victim(QByteArray data = QByteArray(1000, 'n'), bool deflate = true) {
    ZipFixtureEntry e("victim.txt", std::move(data));
    e.deflate = deflate;
    return e;
}

// Takes and returns the entry by value so that it can wrap another helper inside a table row. The
// data stays as it is; only the recorded CRC disagrees with it.
ZipFixtureEntry withCrc(ZipFixtureEntry e, quint32 crc) {
    e.crc = crc;
    return e;
}

// Only the declared size changes. For the 1000 bytes of victim, 1010 promises too much and 990 too
// little, and both must be noticed.
ZipFixtureEntry withSize(ZipFixtureEntry e, quint64 size) {
    e.size = size;
    return e;
}

// The type bits 0120000 mark a symbolic link, and the data of such an entry is the path it points
// to.
ZipFixtureEntry linkEntry(QByteArray name, QByteArray target) {
    return unixEntry(std::move(name), std::move(target), 0120777);
}

// The reason is a piece of the expected error text, so a case that is stopped by some other check
// than the intended one fails. The rows run from names that point elsewhere, through links, to
// data that contradicts its record and finally to the bounds.
const HostileCase kHostile[] = {
    {"DotDotSlash",
     [](const QString&) {
         return QList<ZipFixtureEntry>{{"../evil.txt", "x"}};
     },
     "leave"},
    {"DotDotBackslash",
     [](const QString&) {
         return QList<ZipFixtureEntry>{{"..\\evil.txt", "x"}};
     },
     "leave"},
    {"DotDotInside",
     [](const QString&) {
         // One step down and two up ends one folder above the destination, so looking only at the
         // start of the name would miss it.
         return QList<ZipFixtureEntry>{{"a/../../evil.txt", "x"}};
     },
     "leave"},
    {"DotDotFolder", [](const QString&) { return QList<ZipFixtureEntry>{folder("../made/")}; }, "leave"},
    {"Absolute",
     [](const QString& o) {
         return QList<ZipFixtureEntry>{{(o + "/evil.txt").toUtf8(), "x"}};
     },
     "leave"},
    {"DriveLetter",
     [](const QString&) {
         return QList<ZipFixtureEntry>{{"C:\\evil.txt", "x"}};
     },
     "leave"},
    {"DriveRelative",
     [](const QString&) {
         return QList<ZipFixtureEntry>{{"C:evil.txt", "x"}};
     },
     "leave"},
    {"SymlinkEntry",
     [](const QString& o) {
         // The order matters: with the link made first, link/evil.txt would be written through it
         // into the outside folder.
         return QList<ZipFixtureEntry>{linkEntry("link", o.toUtf8()), {"link/evil.txt", "x"}};
     },
     "symbolic link"},
    {"SymlinkFromWindowsHost",
     [](const QString& o) {
         ZipFixtureEntry e = linkEntry("link", o.toUtf8());
         // Host 0 is DOS, for which a Unix mode is not expected, yet the link type in the mode
         // must still be honoured.
         e.host = 0;
         return QList<ZipFixtureEntry>{e};
     },
     "symbolic link"},
    {"InvalidUtf8Name",
     [](const QString&) {
         // Byte FF occurs in no valid UTF-8 text, so the name contradicts its own flag and must be
         // refused rather than repaired.
         ZipFixtureEntry e("bad\xff.txt", "x");
         e.utf8Flag = true;
         return QList<ZipFixtureEntry>{e};
     },
     "leave"},
    {"WrongCrcDeflate", [](const QString&) { return QList<ZipFixtureEntry>{withCrc(victim(), 0x12345678)}; },
     "fails its CRC check"},
    {"WrongCrcStored",
     [](const QString&) { return QList<ZipFixtureEntry>{withCrc(victim(QByteArray(1000, 'n'), false), 0x1234)}; },
     "fails its CRC check"},
    {"Truncated", [](const QString&) { return QList<ZipFixtureEntry>{victim()}; }, "truncated", 40},
    {"TruncatedIntoData", [](const QString&) { return QList<ZipFixtureEntry>{victim(QByteArray(5000, 'q'), false)}; },
     "truncated", 3000},
    {"SizeLiesHigh", [](const QString&) { return QList<ZipFixtureEntry>{withSize(victim(), 1010)}; }, "size"},
    {"SizeLiesLow", [](const QString&) { return QList<ZipFixtureEntry>{withSize(victim(), 990)}; }, "size"},
    {"SizeLiesLowStored",
     [](const QString&) { return QList<ZipFixtureEntry>{withSize(victim(QByteArray(1000, 'n'), false), 990)}; },
     "size"},
    {"RatioBomb", [](const QString&) { return QList<ZipFixtureEntry>{victim(QByteArray(8 << 20, '\0'))}; },
     "more than 1000 times"},
    {"TotalBound",
     [](const QString&) {
         // Each entry alone stays below the bound of 1000. With the 4 bytes of good.txt the sum is
         // 1204, so the limit has to apply to the whole archive.
         return QList<ZipFixtureEntry>{{"more.bin", QByteArray(600, 'm')}, victim(QByteArray(600, 'v'))};
     },
     "beyond 1000 bytes",
     0,
     {1000, 1000}},
};

class HostileZip : public ::testing::TestWithParam<HostileCase> {};

TEST_P(HostileZip, LeavesNothingOutsideAndNoPartialFile) {
    const HostileCase& hostile = GetParam();
    const HostileWorkspace work;
    const QString& dest = work.dest;
    // A good entry goes first so that the test can accept both outcomes: a run refused before
    // writing, and one that stops at the fault behind it.
    QList<ZipFixtureEntry> entries{{"good.txt", "good"}};
    entries += hostile.entries(work.outside);
    QByteArray bytes = buildZip(entries);
    // Cutting 40 bytes already removes the 22-byte end record and part of the directory, while
    // 3000 bytes reach into the stored data. For cases without a cut this chops nothing.
    bytes.chop(hostile.cutTail);
    const QString archive = writeArchive(work.dir.path(), bytes);

    ZipExtractor extractor;
    extractor.setLimits(hostile.limits);
    EXPECT_FALSE(extractor.extract(archive, dest)) << "the hostile entry went through unnoticed";
    EXPECT_TRUE(extractor.errorText().contains(QLatin1String(hostile.reason))) << extractor.errorText().toStdString();
    work.expectNothingEscaped("package.zip");
    // Names and bounds are checked before anything is written; data faults stop at the entry after good.txt.
    const QStringList tree = treeOf(dest);
    // The file victim.txt is in both trees because it was installed beforehand. No other name is
    // allowed, so a temporary or a half-written entry fails the test.
    EXPECT_TRUE(tree == QStringList({"victim.txt"}) || tree == QStringList({"good.txt", "victim.txt"}))
        << tree.join(", ").toStdString();
}

// The label becomes part of the test name, so labels must be unique and hold only letters and
// digits.
INSTANTIATE_TEST_SUITE_P(Set, HostileZip, ::testing::ValuesIn(kHostile), [](const auto& info) {
    return std::string(info.param.label);
});

class HostileDestination : public ZipExtract {
protected:
    void SetUp() override {
        // The base must run first: it sets the code page, and overriding SetUp would otherwise
        // skip it.
        ZipExtract::SetUp();
        ASSERT_TRUE(QDir().mkpath(m_outside) && QDir().mkpath(m_dest));
        writeAll(m_outside + "/keep.txt", "keep");
    }
    QString m_outside = m_dir.path() + "/outside";
};

TEST_F(HostileDestination, FolderLinkInTheDestinationIsNotFollowed) {
    // The link has the name of the folder that the entry needs. Following it would put evil.txt
    // outside, so the run must fail and leave the link as it was.
    ASSERT_TRUE(QFile::link(m_outside, m_dest + "/sub"));
    ZipExtractor extractor;
    EXPECT_FALSE(extractor.extract(writeArchive(m_dir.path(), buildZip({{"sub/evil.txt", "x"}})), m_dest));
    EXPECT_EQ(treeOf(m_outside), QStringList({"keep.txt"}));
    EXPECT_EQ(treeOf(m_dest), QStringList({"sub ->"}));
}

TEST_F(HostileDestination, FileLinkInTheDestinationIsReplacedNotWrittenThrough) {
    ASSERT_TRUE(QFile::link(m_outside + "/keep.txt", m_dest + "/leaf.txt"));
    ZipExtractor extractor;
    ASSERT_TRUE(extractor.extract(writeArchive(m_dir.path(), buildZip({{"leaf.txt", "new"}})), m_dest));
    EXPECT_EQ(readAll(m_outside + "/keep.txt"), "keep");
    EXPECT_FALSE(QFileInfo(m_dest + "/leaf.txt").isSymLink());
    EXPECT_EQ(readAll(m_dest + "/leaf.txt"), "new");
}

}  // namespace
}  // namespace oru::testing
