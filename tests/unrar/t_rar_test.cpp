// The RAR component over the built library loaded with dlopen (by path and from the embedded resource): listing,
// extraction, replace questions, volumes, progress, abort, and libraries that cannot be used.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "unrar/rar_library_file.h"
#include "unrar/rar_test_support.h"
#include "update/t_rar.h"
#include "update/unpack_limits.h"

namespace oru::testing {
namespace {

using update::TRAR;
using update::TRAROperation;

// Collects the reported errors as (code, operation) pairs in the order they arrive, so a test can
// compare the whole sequence and notice an extra report as well as a missing one.
struct Errors {
    QList<std::pair<int, TRAROperation>> seen;
    // The handler captures `this`, so the Errors object must stay at the same address and outlive
    // the component's last report; copying it after attach would leave the handler writing to the
    // old object.
    void attach(TRAR& rar) {
        rar.OnError = [this](int code, TRAROperation op) { seen.append({code, op}); };
    }
};

// Runs its tests once for RAR 4 and once for RAR 5 over the same small archive. A test that needs
// another archive writes it beside x.rar in m_dir.
class RarComponent : public ::testing::TestWithParam<RarVersion> {
protected:
    void SetUp() override {
        // The path has to be set before the first OpenFile, because a library that cannot be
        // loaded is reported from there.
        m_rar.DllName = QStringLiteral(ORU_UNRAR_LIBRARY);
        m_errors.attach(m_rar);
        RarEntrySpec folder{"pack", {}};
        folder.directory = true;
        // The sizes matter to several tests: 5 bytes of "alpha" plus 5000 bytes of 'b' give the
        // 5005 expected in the totals and in the progress. The RAR 4 name is stored with a
        // backslash and the RAR 5 name with a slash, yet both must come out as pack/a.txt.
        m_entries = {folder,
                     {GetParam() == RarVersion::Rar4 ? "pack\\a.txt" : "pack/a.txt", "alpha"},
                     {"b.bin", QByteArray(5000, 'b')}};
        m_archive = writeArchive(m_dir.path(), "x.rar", buildRar(GetParam(), m_entries));
        // Names the destination without creating it; extraction has to make the folder itself.
        m_out = m_dir.path() + "/out";
    }
    // Declared first and therefore destroyed last, so the component is gone before the folder
    // holding its archives is removed.
    QTemporaryDir m_dir;
    TRAR m_rar;
    Errors m_errors;
    QList<RarEntrySpec> m_entries;
    QString m_archive;
    QString m_out;
};

TEST_P(RarComponent, OpenFileListsEveryEntryAndGathersTheInformation) {
    QList<update::TRARFileItem> items;
    m_rar.OnListFile = [&](const update::TRARFileItem& item) { items.append(item); };
    ASSERT_TRUE(m_rar.OpenFile(m_archive));
    EXPECT_TRUE(m_errors.seen.isEmpty());
    ASSERT_EQ(items.size(), 3);
    EXPECT_EQ(items[0].FileNameW, "pack");
    // The two formats are written with different host systems, so a folder shows up either as the
    // Windows directory attribute or as the directory type in a Unix mode. The test accepts either
    // form.
    const bool windowsDirectory = items[0].Attributes & 0x10;
    const bool unixDirectory = (items[0].Attributes & 0170000) == 040000;
    EXPECT_TRUE(windowsDirectory || unixDirectory);
    EXPECT_EQ(items[1].FileNameW, "pack/a.txt");
    // The length 5 leaves out the terminating zero of the literal. The component's CRC text is
    // compared with plain lower-case hexadecimal, which QString::number does not pad with leading
    // zeros.
    const auto crc = crc32(0, reinterpret_cast<const Bytef*>("alpha"), 5);
    EXPECT_EQ(items[1].CRC32, QString::number(static_cast<quint32>(crc), 16));
    EXPECT_EQ(items[2].UnCompressedSize, 5000);
    EXPECT_EQ(items[2].CompressionStrength, 0x30u);
    EXPECT_EQ(items[2].Time.date(), QDate(2024, 1, 2));
    const update::TRARArchiveInformation& info = m_rar.ArchiveInformation();
    EXPECT_TRUE(info.fOpened);
    // The folder is listed as an item but not counted as a file: three items, two files.
    EXPECT_EQ(info.TotalFiles, 2);
    EXPECT_EQ(info.UnCompressedSize, 5005);
    EXPECT_EQ(info.HostOS, GetParam() == RarVersion::Rar4 ? "Windows" : "Unix");
    EXPECT_EQ(m_rar.FirstEntryName(), "pack");
    // OpenFile closes the archive again once the listing is gathered. fOpened therefore says that
    // the opening succeeded, not that a handle is still held.
    EXPECT_FALSE(m_rar.isArchiveOpen());
}

TEST_P(RarComponent, ExtractRestoresFoldersWithOrWithoutTrailingSeparator) {
    // For the second target the checks below build a path with a double slash, which the file
    // system reads as a single one.
    for (const QString& target : {m_out + "/one", m_out + "/two/"}) {
        ASSERT_TRUE(m_rar.OpenFile(m_archive));
        ASSERT_TRUE(m_rar.Extract(target, true));
        EXPECT_EQ(treeOf(target), QStringList({"b.bin", "pack", "pack/a.txt"}));
        EXPECT_EQ(readAll(target + "/pack/a.txt"), "alpha");
    }
    EXPECT_TRUE(m_errors.seen.isEmpty());
}

// With the second argument false the stored folder is dropped: pack/a.txt lands as a.txt directly
// in the destination, and no pack folder is made. b.bin is left out because it does not match the
// mask.
TEST_P(RarComponent, ExtractWithoutFoldersTakesBareNamesAndHonoursTheSelection) {
    ASSERT_TRUE(m_rar.OpenFile(m_archive));
    const QStringList selection{"*.txt"};
    ASSERT_TRUE(m_rar.Extract(m_out, false, &selection));
    EXPECT_EQ(treeOf(m_out), QStringList({"a.txt"}));
}

TEST_P(RarComponent, SelectionMasksReadAsWindowsDoes) {
    const QByteArray sep = GetParam() == RarVersion::Rar4 ? "\\" : "/";
    const QString archive = writeArchive(m_dir.path(), "masks.rar",
                                         buildRar(GetParam(), {{"docs" + sep + "readme.txt", "r"},
                                                               {"docs" + sep + "readme.txt.bak", "b"},
                                                               {"data" + sep + "x.pak", "p"},
                                                               {"x.pak2", "q"}}));
    // The cases fix these rules: a mask covers the whole name, so *.txt leaves out readme.txt.bak
    // and *.PAK leaves out x.pak2; letter case is ignored; a backslash in a mask matches the
    // separator of both formats; a name without wildcards is an exact match, so "x" selects
    // nothing.
    const struct {
        QStringList selection;
        QStringList extracted;
    } cases[] = {
        {{"*.txt"}, {"docs", "docs/readme.txt"}},
        {{"*.PAK"}, {"data", "data/x.pak"}},
        {{"data\\*"}, {"data", "data/x.pak"}},
        {{"docs/readme.txt.bak"}, {"docs", "docs/readme.txt.bak"}},
        {{"x"}, {}},
    };
    // Gives each case a folder of its own, so files from an earlier case cannot satisfy or spoil a
    // later one.
    int run = 0;
    for (const auto& c : cases) {
        const QString target = m_out + "/" + QString::number(run++);
        ASSERT_TRUE(m_rar.OpenFile(archive));
        // Must succeed for the mask "x" too: selecting no entry is not an error, it just leaves
        // the tree empty.
        ASSERT_TRUE(m_rar.Extract(target, true, &c.selection));
        EXPECT_EQ(treeOf(target), c.extracted) << c.selection.join(u',').toStdString();
    }
}

TEST_P(RarComponent, ReplaceIsAskedOnlyForExistingFilesAndSkipsByDefault) {
    QStringList asked;
    ASSERT_TRUE(m_rar.OpenFile(m_archive));
    ASSERT_TRUE(m_rar.Extract(m_out, true));  // fresh folder: no question
    writeAll(m_out + "/b.bin", "installed");
    // No OnReplace handler is set yet. The existing file is kept and the run still counts as a
    // success.
    ASSERT_TRUE(m_rar.Extract(m_out, true));
    EXPECT_EQ(readAll(m_out + "/b.bin"), "installed");

    // The sizes tell the two sides apart: "installed" on disk is 9 bytes long, the entry in the
    // archive 5000.
    m_rar.OnReplace = [&](const update::TRARReplaceData& existing, const update::TRARReplaceData& incoming,
                          update::TRARReplaceAction& action) {
        asked.append(incoming.FileName);
        if (incoming.FileName == "b.bin") {
            EXPECT_EQ(existing.Size, 9);
            EXPECT_EQ(incoming.Size, 5000);
        }
        action = update::rrOverwrite;
    };
    ASSERT_TRUE(m_rar.Extract(m_out, true));
    // The questions come in archive order. The folder pack exists as well, but no question is
    // asked for it.
    EXPECT_EQ(asked, QStringList({"pack/a.txt", "b.bin"}));
    EXPECT_EQ(readAll(m_out + "/b.bin"), QByteArray(5000, 'b'));

    // Cancelling differs from skipping: the first question, for pack/a.txt, ends the run and makes
    // Extract return false.
    m_rar.OnReplace = [](const auto&, const auto&, update::TRARReplaceAction& action) { action = update::rrCancel; };
    // Different content from the entry's "alpha", so that an overwrite would be seen.
    writeAll(m_out + "/pack/a.txt", "kept");
    EXPECT_FALSE(m_rar.Extract(m_out, true));
    EXPECT_EQ(readAll(m_out + "/pack/a.txt"), "kept");
}

TEST_P(RarComponent, ProgressCountsEveryByte) {
    qint64 lastArchiveDone = 0;
    qint64 total = 0;
    // Both values are overwritten on every call, so after the run they hold what the last call
    // reported. Done must then have reached the total, 5 + 5000 = 5005.
    m_rar.OnProgress = [&](const QString&, qint64 archiveTotal, qint64 archiveDone, qint64, qint64) {
        lastArchiveDone = archiveDone;
        total = archiveTotal;
    };
    ASSERT_TRUE(m_rar.OpenFile(m_archive));
    ASSERT_TRUE(m_rar.Extract(m_out, true));
    EXPECT_EQ(lastArchiveDone, 5005);
    EXPECT_EQ(total, 5005);
}

TEST_P(RarComponent, AbortStopsBeforeTheNextEntry) {
    QStringList processed;
    ASSERT_TRUE(m_rar.OpenFile(m_archive));
    // Set after OpenFile, so the list holds calls from Extract alone. Abort is called from inside
    // the handler, while the run is still in progress; the entry just finished is recorded and no
    // further one starts.
    m_rar.OnFileProcessed = [&](const QString& name, TRAROperation, int) {
        processed.append(name);
        m_rar.Abort();
    };
    EXPECT_FALSE(m_rar.Extract(m_out, true));
    EXPECT_EQ(processed, QStringList({"pack"}));
    EXPECT_FALSE(QFileInfo::exists(m_out + "/b.bin"));
}

// An entry that would climb out of the destination is refused and makes Extract return false, but
// the run carries on and still writes fine.txt.
TEST_P(RarComponent, HostileEntryFailsTheRunButNotItsNeighbours) {
    const QString archive =
        writeArchive(m_dir.path(), "evil.rar", buildRar(GetParam(), {{"../evil.txt", "x"}, {"fine.txt", "fine"}}));
    ASSERT_TRUE(m_rar.OpenFile(archive));
    EXPECT_FALSE(m_rar.Extract(m_out, true));
    // Exactly one report is expected, and its operation is roListFiles although the failure
    // happens during Extract.
    EXPECT_EQ(m_errors.seen, (QList<std::pair<int, TRAROperation>>{{ERAR_ECREATE, update::roListFiles}}));
    // Lists the whole temporary folder and not just the destination: "../evil.txt" seen from out
    // would land right beside x.rar, the archive written by SetUp.
    EXPECT_EQ(treeOf(m_dir.path()), QStringList({"evil.rar", "out", "out/fine.txt", "x.rar"}));
}

TEST_P(RarComponent, MissingVolumeFailsUnlessTheEventNamesIt) {
    // 3000 stored bytes at 1000 per volume make three volumes.
    const QList<QByteArray> volumes = buildRarVolumes(GetParam(), {{"big.bin", QByteArray(3000, 'v')}}, 1000);
    ASSERT_EQ(volumes.size(), 3);
    const QString first = writeArchive(m_dir.path(), "v.part1.rar", volumes[0]);
    writeArchive(m_dir.path(), "v.part2.rar", volumes[1]);
    // The third volume is saved under an unrelated name, so looking for v.part3.rar finds nothing
    // and the event has to supply the path.
    const QString moved = writeArchive(m_dir.path(), "moved.bin", volumes[2]);
    // Opening already fails here, before extraction, because the listing has to follow the entry
    // through to its last volume.
    EXPECT_FALSE(m_rar.OpenFile(first));

    QByteArray required;
    QStringList changes;
    // The handler answers with a path in the file system's encoding and clears cancel to let the
    // run go on.
    m_rar.OnNextVolumeRequired = [&](const QByteArray& name, QByteArray& newName, bool& cancel) {
        required = name;
        newName = QFile::encodeName(moved);
        cancel = false;
    };
    m_rar.OnVolumeChanged = [&](const QString& name) { changes.append(QFileInfo(name).fileName()); };
    ASSERT_TRUE(m_rar.OpenFile(first));
    EXPECT_TRUE(required.endsWith("v.part3.rar"));
    EXPECT_TRUE(m_rar.ArchiveInformation().MultiVolume);
    // The packed sizes of the three parts are added up; stored data is not compressed, so the sum
    // equals the file's 3000 bytes.
    EXPECT_EQ(m_rar.ArchiveInformation().CompressedSize, 3000);
    // Drops whatever OpenFile reported, so the comparison below sees the changes made by Extract
    // alone.
    changes.clear();
    ASSERT_TRUE(m_rar.Extract(m_out, true));
    // The first volume is not announced, as opening it is not a change.
    EXPECT_EQ(changes, QStringList({"v.part2.rar", "moved.bin"}));
    EXPECT_EQ(readAll(m_out + "/big.bin"), QByteArray(3000, 'v'));
}

TEST_P(RarComponent, TheProcessUnpackBoundsReachTheLibrary) {
    // The bounds belong to the whole process. They are saved here and put back before the first
    // ASSERT, which would otherwise leave the test early and pass the small bound on to later
    // tests.
    const update::ZipLimits earlier = update::ProcessUnpackLimits();
    update::UseUnpackLimits({0, 4096});  // b.bin holds 5000 bytes
    const bool opened = m_rar.OpenFile(m_archive);
    const bool extracted = opened && m_rar.Extract(m_out, true);
    update::UseUnpackLimits(earlier);
    ASSERT_TRUE(opened);
    EXPECT_FALSE(extracted);
    EXPECT_FALSE(QFileInfo::exists(m_out + "/b.bin"));

    TRAR unbounded;  // loaded with the bounds back in place
    unbounded.DllName = m_rar.DllName;
    ASSERT_TRUE(unbounded.OpenFile(m_archive));
    // The same archive now unpacks, so the bound caused the failure above and not the data. b.bin
    // has to be absent at this point: without an OnReplace handler an existing file would be kept.
    ASSERT_TRUE(unbounded.Extract(m_out, true));
    EXPECT_EQ(readAll(m_out + "/b.bin"), QByteArray(5000, 'b'));
}

TEST_P(RarComponent, NonArchiveFailsWithoutListing) {
    int listed = 0;
    m_rar.OnListFile = [&](const update::TRARFileItem&) { ++listed; };
    const QString junk = writeArchive(m_dir.path(), "junk.rar", "not an archive");
    EXPECT_FALSE(m_rar.OpenFile(junk));
    EXPECT_EQ(listed, 0);
    EXPECT_EQ(m_errors.seen, (QList<std::pair<int, TRAROperation>>{{ERAR_BAD_ARCHIVE, update::roOpenArchive}}));
}

// The lambda supplies the suffix of the test names, as in
// Formats/RarComponent.ProgressCountsEveryByte/Rar4. GoogleTest requires such suffixes to be
// unique and made of letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Formats,
                         RarComponent,
                         ::testing::Values(RarVersion::Rar4, RarVersion::Rar5),
                         [](const auto& info) { return info.param == RarVersion::Rar4 ? "Rar4" : "Rar5"; });

TEST(RarComponentLibrary, UnusableLibrariesReportError99) {
    QTemporaryDir dir;
    const QString archive = writeArchive(dir.path(), "a.rar", buildRar(RarVersion::Rar5, {{"a", "a"}}));
    // One path does not exist; the other is a test library that is there but cannot be used. Both
    // must give the same error.
    for (const QString& library : {dir.path() + "/missing.so", QStringLiteral(ORU_FAKE_UNRAR_WITHOUT_PASSWORD)}) {
        TRAR rar;
        Errors errors;
        errors.attach(rar);
        rar.DllName = library;
        EXPECT_FALSE(rar.OpenFile(archive));
        EXPECT_FALSE(rar.Extract(dir.path() + "/out", true));
        // There are two reports because OpenFile and Extract each run into the load failure; the
        // first one does not silence the second.
        EXPECT_EQ(errors.seen, (QList<std::pair<int, TRAROperation>>{{99, update::roLoadDLL}, {99, update::roLoadDLL}}))
            << library.toStdString();
    }
}

// A version of 3 brings a warning but does not stop the component. The error that follows is about
// the one-byte archive "x" and comes from roOpenArchive, not from roLoadDLL, so the library was
// really put to use.
TEST(RarComponentLibrary, OldLibraryWarnsAndGoesOn) {
    QTemporaryDir dir;
    TRAR rar;
    Errors errors;
    errors.attach(rar);
    QString caption;
    rar.OnLibraryWarning = [&](const QString& c, const QString&) { caption = c; };
    rar.DllName = QStringLiteral(ORU_FAKE_UNRAR_OLD);
    EXPECT_FALSE(rar.OpenFile(writeArchive(dir.path(), "a.rar", "x")));
    EXPECT_EQ(caption, "error");
    EXPECT_EQ(rar.GetDllVersion(), 3);
    EXPECT_EQ(errors.seen, (QList<std::pair<int, TRAROperation>>{{ERAR_BAD_ARCHIVE, update::roOpenArchive}}));
}

TEST(RarLibraryFile, WritesTheEmbeddedLibraryForTheComponentAndRemovesIt) {
    QTemporaryDir dir;
    QString path;
    {
        // The block exists for its end: leaving it destroys the object, which removes the copy.
        // The component is declared later and so goes first, before the file it was loaded from
        // disappears.
        unrar::RarLibraryFile file;
        QString message;
        ASSERT_TRUE(file.write(&message)) << message.toStdString();
        path = file.path();
        EXPECT_TRUE(QFileInfo(path).fileName().startsWith("tmp"));
        EXPECT_EQ(readAll(path), readAll(QStringLiteral(ORU_UNRAR_LIBRARY)));
        TRAR rar;
        rar.DllName = path;
        QStringList names;
        rar.OnListFile = [&](const update::TRARFileItem& item) { names.append(item.FileNameW); };
        ASSERT_TRUE(rar.OpenFile(writeArchive(dir.path(), "a.rar", buildRar(RarVersion::Rar4, {{"a", "a"}}))));
        EXPECT_EQ(names, QStringList({"a"}));
    }
    EXPECT_FALSE(QFileInfo::exists(path));
}

TEST(RarLibraryFile, RemovesOnlyCopiesThatNoRunningLauncherHolds) {
    QTemporaryDir temp;
    // Points TMPDIR at the test's own folder for as long as it lives, so the clean-up under test
    // meets just the files placed here.
    struct TempFolder {
        explicit TempFolder(const QString& path) { qputenv("TMPDIR", QFile::encodeName(path)); }
        // A null value means that the variable was not set before. It is then removed again, since
        // setting it to an empty string would not be the same state.
        ~TempFolder() { previous.isNull() ? qunsetenv("TMPDIR") : qputenv("TMPDIR", previous); }
        // A member initializer runs before the constructor's body, so the old value is read before
        // qputenv replaces it.
        const QByteArray previous = qgetenv("TMPDIR");
    };
    const TempFolder folder(temp.path());
    const QByteArray library = readAll(QStringLiteral(ORU_UNRAR_LIBRARY));
    QByteArray altered = library;
    // Flips one bit of the first byte: same length, different content.
    altered[0] = static_cast<char>(altered[0] ^ 1);
    // Returning destroys the QFile and so closes it. The bytes are then on disk and nothing holds
    // the file, as after a killed process.
    const auto put = [&](const char* name, const QByteArray& bytes) {
        QFile file(temp.filePath(QLatin1String(name)));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
        return file.fileName();
    };
    const QString killed = put("tmpKILLED", library);  // what a killed launcher leaves: nobody holds it
    // Near misses that must survive: the right kind of name with one changed bit, the right kind
    // of name with just the first 100 bytes, and the exact library bytes under a name that does
    // not start with tmp.
    const QStringList kept = {put("tmpOTHERS", altered), put("tmpSHORTR", library.left(100)),
                              put("notours.so", library)};
    {
        unrar::RarLibraryFile running;
        ASSERT_TRUE(running.write());
        const QString runningPath = running.path();  // named now, as a launcher's copy is before it is used
        unrar::RarLibraryFile second;
        ASSERT_TRUE(second.write());
        // Two copies have been written by now, and the check does not care which of the two writes
        // cleared the leftover.
        EXPECT_FALSE(QFileInfo::exists(killed));
        for (const QString& path : kept)
            EXPECT_TRUE(QFileInfo::exists(path)) << path.toStdString();
        EXPECT_EQ(readAll(runningPath), library) << "a running launcher's copy is held, so it stays";
        EXPECT_EQ(readAll(second.path()), library);
    }
    // Both copies made here went with their objects and the leftover was cleared, so the three
    // near misses are what remains.
    EXPECT_EQ(QDir(temp.path()).entryList(QDir::Files).size(), kept.size());
}

TEST(RarLibraryFile, ReportsTheStartUpMessageWhenItCannotWrite) {
    // The resource does not exist, so there are no library bytes to write. The failure must
    // produce the exact message text and leave path() empty.
    unrar::RarLibraryFile file(QStringLiteral(":/no-such-resource"));
    QString message;
    EXPECT_FALSE(file.write(&message));
    EXPECT_EQ(message, QStringLiteral("启动登陆器失败，登陆器已损坏。Code(RARDLL)"));
    EXPECT_TRUE(file.path().isEmpty());
}

}  // namespace
}  // namespace oru::testing
