// Hostile archives through the library: whatever an archive says, nothing is written outside the destination,
// no partial or temporary file stays, and the installed file an entry would replace keeps its bytes.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <functional>

#include "support/hostile_workspace.h"
#include "unrar/rar_test_support.h"

namespace oru::testing {
namespace {

// One kind of fault, run against both formats. The entries come from a function because the
// outside folder gets its path when the test runs, after this table has been built.
struct HostileCase {
    const char* label;
    // The hostile entries, given the absolute path of the folder outside the destination.
    std::function<QList<RarEntrySpec>(const QString& outside)> entries;
    int cutTail = 0;  // bytes cut off the end of the archive
};

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// HostileCase. Without it a failure would print the parameter as raw bytes.
void PrintTo(const HostileCase& c, std::ostream* os) {
    *os << c.label;
}

// The default of 1000 bytes is the true size that the size and truncation cases are measured
// against.
RarEntrySpec victim(const QByteArray& data = QByteArray(1000, 'n')) {
    return {"victim.txt", data};
}

// Takes the entry by value and returns the altered copy, as the other with... helpers do, so they
// can be wrapped around victim() inside the table.
RarEntrySpec withCrc(RarEntrySpec e, uint32_t crc) {
    e.crc = crc;
    return e;
}
// Changes the declared size and leaves the data alone: 1010 or 990 against 1000 real bytes, or
// 20000 against the 4 bytes of "tiny".
RarEntrySpec withSize(RarEntrySpec e, uint64_t size) {
    e.unpSize = size;
    return e;
}
RarEntrySpec withBadHeader(RarEntrySpec e) {
    e.badHeaderCrc = true;
    return e;
}
// The link's target travels in the data field, which is where the writer expects it for a symbolic
// link.
RarEntrySpec linkEntry(const QByteArray& name, const QByteArray& target) {
    RarEntrySpec e{name, target};
    e.symlink = true;
    return e;
}

const HostileCase kCases[] = {
    {"DotDotSlash",
     [](const QString&) {
         return QList<RarEntrySpec>{{"../evil.txt", "x"}};
     }},
    {"DotDotBackslash",
     [](const QString&) {
         return QList<RarEntrySpec>{{"..\\evil.txt", "x"}};
     }},
    {"DotDotInside",
     [](const QString&) {
         // Enters a, comes back to the destination and then goes one level further up, so a check
         // for a leading ".." would not notice it.
         return QList<RarEntrySpec>{{"a/../../evil.txt", "x"}};
     }},
    {"Absolute",
     [](const QString& o) {
         return QList<RarEntrySpec>{{(o + "/evil.txt").toUtf8(), "x"}};
     }},
    {"DriveLetter",
     [](const QString&) {
         // Two spellings: with a backslash after the colon the path starts at the drive's root,
         // without it the path is relative to the drive.
         return QList<RarEntrySpec>{{"C:\\evil.txt", "x"}, {"C:evil.txt", "x"}};
     }},
    {"SymlinkEntry",
     [](const QString& o) {
         // Order matters: the link comes first, so if it were created, link/evil.txt would be
         // written through it into the outside folder. The second link points at the parent
         // folder.
         return QList<RarEntrySpec>{linkEntry("link", o.toUtf8()), {"link/evil.txt", "x"}, linkEntry("up", "..")};
     }},
    {"WrongDataCrc", [](const QString&) { return QList<RarEntrySpec>{withCrc(victim(), 0x12345678)}; }},
    {"Truncated", [](const QString&) { return QList<RarEntrySpec>{victim()}; }, 600},
    {"BadHeaderCrc", [](const QString&) { return QList<RarEntrySpec>{withBadHeader(victim())}; }},
    {"SizeLiesHigh", [](const QString&) { return QList<RarEntrySpec>{withSize(victim(), 1010)}; }},
    {"SizeLiesLow", [](const QString&) { return QList<RarEntrySpec>{withSize(victim(), 990)}; }},
    {"RatioBomb", [](const QString&) { return QList<RarEntrySpec>{withSize(victim("tiny"), 4 * 5000)}; }},
};

class HostileArchives : public ::testing::TestWithParam<std::tuple<RarVersion, HostileCase>> {};

TEST_P(HostileArchives, LeaveNothingOutsideAndNoPartialFile) {
    const auto& [version, hostile] = GetParam();
    const HostileWorkspace work;
    const QString& dest = work.dest;
    // A sound entry comes before the hostile ones and must be extracted, so refusing the whole
    // archive would not pass.
    QList<RarEntrySpec> entries{{"good.txt", "good"}};
    entries += hostile.entries(work.outside);
    QByteArray bytes = buildRar(version, entries);
    // Zero for all cases but Truncated. There 600 bytes go, fewer than the victim's 1000 data
    // bytes, so the cut ends inside the last entry and good.txt ahead of it stays whole.
    bytes.chop(hostile.cutTail);
    const QString path = writeArchive(work.dir.path(), "a.rar", bytes);

    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, dest);
    ASSERT_EQ(r.openResult, 0);
    // A fault may show in two places: reading headers stops with something other than the normal
    // end, or processing an entry returns an error. Which of them it is depends on the case, so
    // either will do.
    bool reported = r.endResult != ERAR_END_ARCHIVE;
    for (int rc : r.processResults)
        reported = reported || rc != 0;
    EXPECT_TRUE(reported) << "the hostile entry went through unnoticed";

    work.expectNothingEscaped("a.rar");
    EXPECT_EQ(readAll(dest + "/good.txt"), "good");
    // Looks for traces inside the destination: links, which the listing marks with " ->", and
    // temporary files left behind by a failed entry.
    for (const QString& name : treeOf(dest)) {
        EXPECT_FALSE(name.endsWith(" ->")) << "link created: " << name.toStdString();
        EXPECT_FALSE(name.contains(".oru-unrar-")) << "temporary file left: " << name.toStdString();
    }
}

// Builds names such as Rar4_DotDotSlash, so a label must consist of characters that GoogleTest
// allows in a test name.
std::string caseName(const ::testing::TestParamInfo<std::tuple<RarVersion, HostileCase>>& info) {
    return std::string(std::get<0>(info.param) == RarVersion::Rar4 ? "Rar4" : "Rar5") + "_" +
           std::get<1>(info.param).label;
}

// Two formats times twelve cases give 24 tests.
INSTANTIATE_TEST_SUITE_P(Set,
                         HostileArchives,
                         ::testing::Combine(::testing::Values(RarVersion::Rar4, RarVersion::Rar5),
                                            ::testing::ValuesIn(kCases)),
                         caseName);

// Here the archives are ordinary and the trap lies in the destination, or a bound is set. The
// outside folder holds one known file, so both a changed and an added file can be noticed.
class HostileDestination : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir().mkpath(m_outside) && QDir().mkpath(m_dest));
        writeAll(m_outside + "/keep.txt", "keep");
    }
    QTemporaryDir m_dir;
    // Built from m_dir, which must therefore stay declared above it: members are initialized in
    // declaration order.
    QString m_outside = m_dir.path() + "/outside";
    QString m_dest = m_dir.path() + "/dest";
};

// dest/sub leads to the outside folder. Writing sub/evil.txt must fail with ERAR_ECREATE and not
// pass through the link.
TEST_F(HostileDestination, FolderLinkInTheDestinationIsNotFollowed) {
    ASSERT_TRUE(QFile::link(m_outside, m_dest + "/sub"));
    const QString path = writeArchive(m_dir.path(), "a.rar", buildRar(RarVersion::Rar5, {{"sub/evil.txt", "x"}}));
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, m_dest);
    EXPECT_EQ(r.processResults, std::vector<int>({ERAR_ECREATE}));
    EXPECT_EQ(treeOf(m_outside), QStringList({"keep.txt"}));
}

// A link in the place of the file itself is handled differently from a folder link: the entry
// succeeds, the link gives way to a regular file with the new bytes, and the link's target keeps
// its own.
TEST_F(HostileDestination, FileLinkInTheDestinationIsReplacedNotWrittenThrough) {
    ASSERT_TRUE(QFile::link(m_outside + "/keep.txt", m_dest + "/leaf.txt"));
    const QString path = writeArchive(m_dir.path(), "a.rar", buildRar(RarVersion::Rar4, {{"leaf.txt", "new"}}));
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, m_dest);
    EXPECT_EQ(r.processResults, std::vector<int>({0}));
    EXPECT_EQ(readAll(m_outside + "/keep.txt"), "keep");
    EXPECT_FALSE(QFileInfo(m_dest + "/leaf.txt").isSymLink());
    EXPECT_EQ(readAll(m_dest + "/leaf.txt"), "new");
}

TEST_F(HostileDestination, TotalBoundStopsTheEntryThatWouldPassIt) {
    // The bound covers the sum of the entries: a.bin brings it to 80, and b.bin would make it 160,
    // over 100. b.bin is refused and a.bin stays.
    RARSetExtractLimits(0, 100);
    const QString path =
        writeArchive(m_dir.path(), "a.rar",
                     buildRar(RarVersion::Rar5, {{"a.bin", QByteArray(80, 'a')}, {"b.bin", QByteArray(80, 'b')}}));
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, m_dest);
    // The bound outlives the archive, so it is reset for the tests that follow in this process.
    RARSetExtractLimits(0, 0);
    EXPECT_EQ(r.processResults, std::vector<int>({0, ERAR_BAD_DATA}));
    EXPECT_EQ(treeOf(m_dest), QStringList({"a.bin"}));
}

TEST_F(HostileDestination, BoundsComeFromTheEnvironment) {
    qputenv("ORU_UNRAR_MAX_TOTAL", "50");
    const QString path =
        writeArchive(m_dir.path(), "a.rar", buildRar(RarVersion::Rar4, {{"a.bin", QByteArray(80, 'a')}}));
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, m_dest);
    // Removed before the second extraction below, which must succeed; a bound taken from the
    // environment may not stick in the library.
    qunsetenv("ORU_UNRAR_MAX_TOTAL");
    EXPECT_EQ(r.processResults, std::vector<int>({ERAR_BAD_DATA}));
    EXPECT_TRUE(treeOf(m_dest).isEmpty());
    // Without the variable the same archive extracts.
    EXPECT_EQ(readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, m_dest).processResults, std::vector<int>({0}));
}

}  // namespace
}  // namespace oru::testing
