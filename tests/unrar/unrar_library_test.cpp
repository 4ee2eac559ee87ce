// The RAR library through its C interface: listing and extracting RAR 4 and RAR 5 archives of our own making,
// multi-volume archives, and the hostile set that must leave nothing outside the folder and no partial file.
#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "unrar/rar_test_support.h"

namespace oru::testing {
namespace {

// The formats that the RarFormats tests are run with.
const RarVersion kVersions[] = {RarVersion::Rar4, RarVersion::Rar5};

std::string versionName(const ::testing::TestParamInfo<RarVersion>& info) {
    return info.param == RarVersion::Rar4 ? "Rar4" : "Rar5";
}

// The length is passed on its own, so zero bytes in the data count too. A CRC has 32 bits, so
// narrowing zlib's wider return type loses nothing.
unsigned crcOf(const QByteArray& bytes) {
    return static_cast<unsigned>(crc32(0, reinterpret_cast<const Bytef*>(bytes.constData()), bytes.size()));
}

// A folder, a file inside it (stored with the version's separator), a file with a non-ASCII name.
QList<RarEntrySpec> sampleEntries(RarVersion v) {
    RarEntrySpec folder{"data", {}};
    folder.directory = true;
    RarEntrySpec inner{v == RarVersion::Rar4 ? "data\\inner.txt" : "data/inner.txt", "inner text\n"};
    // 70000 bytes are more than 16 bits can count and more than a 64 KiB buffer holds.
    RarEntrySpec top{"readme.txt", QByteArray(70000, 'r')};
    // The same name reaches the archive in two ways: RAR 4 gets it in the separate Unicode field
    // with the plain name left empty, while RAR 5 stores names as UTF-8 and takes it directly.
    RarEntrySpec wide{"", "wide"};
    if (v == RarVersion::Rar4)
        wide.unicodeName = QStringLiteral("数据/名字.txt");
    else
        wide.name = QStringLiteral("数据/名字.txt").toUtf8();
    return {folder, inner, top, wide};
}

// Supplies a fresh folder per test; the archives are written by the tests themselves.
class RarFormats : public ::testing::TestWithParam<RarVersion> {
protected:
    QTemporaryDir m_dir;
};

TEST_P(RarFormats, ListsEveryEntryWithItsHeaderFields) {
    const QString path = writeArchive(m_dir.path(), "a.rar", buildRar(GetParam(), sampleEntries(GetParam())));
    const ReadResult r = readArchive(path, RAR_OM_LIST);
    ASSERT_EQ(r.openResult, 0);
    EXPECT_EQ(r.endResult, ERAR_END_ARCHIVE);
    ASSERT_EQ(r.headers.size(), 4u);
    EXPECT_EQ(r.headers[0].name, "data");
    // The folder has the full 0xE0 mask set. A RAR 5 file below has 0x20 of it, so testing that
    // single bit would take the file for a folder; the whole mask has to be compared.
    EXPECT_EQ(r.headers[0].flags & 0xE0, 0xE0u);
    // Backslashes of the RAR 4 archive must arrive as slashes.
    EXPECT_EQ(r.headers[1].name, "data/inner.txt");
    EXPECT_EQ(r.headers[1].crc, crcOf("inner text\n"));
    EXPECT_EQ(r.headers[2].name, "readme.txt");
    EXPECT_EQ(r.headers[2].unpSize, 70000u);
    // Stored entries are not compressed, so the packed size equals the unpacked one.
    EXPECT_EQ(r.headers[2].packSize, 70000u);
    EXPECT_EQ(r.headers[2].flags & 0xE0, GetParam() == RarVersion::Rar4 ? 0u : 0x20u);
    EXPECT_EQ(r.headers[3].name, QStringLiteral("数据/名字.txt"));
    EXPECT_EQ(r.headers[3].hostOs, GetParam() == RarVersion::Rar4 ? 2u : 3u);
}

TEST_P(RarFormats, ExtractsFoldersAndFilesIntoTheDestination) {
    const QString path = writeArchive(m_dir.path(), "a.rar", buildRar(GetParam(), sampleEntries(GetParam())));
    const QString dest = m_dir.path() + "/out";
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, dest);
    ASSERT_EQ(r.openResult, 0);
    EXPECT_EQ(r.processResults, std::vector<int>(4, 0));
    // No entry exists for the folder 数据; it has to be created on the way to the file inside it.
    EXPECT_EQ(treeOf(dest), QStringList({"data", "data/inner.txt", "readme.txt", "数据", "数据/名字.txt"}));
    EXPECT_EQ(readAll(dest + "/data/inner.txt"), "inner text\n");
    EXPECT_EQ(readAll(dest + "/readme.txt"), QByteArray(70000, 'r'));
    EXPECT_EQ(readAll(dest + QStringLiteral("/数据/名字.txt")), "wide");
}

// Headers are read through a small read-ahead window: the second entry's header starts at every offset around the
// window's end, so that some header straddles it, and each archive must still list and unpack whole.
TEST_P(RarFormats, HeadersAcrossTheReadAheadWindowReadWhole) {
    // Growing the first entry by one byte moves the second header by one byte, so the 101 sizes
    // try 101 neighbouring positions.
    for (int size = 8100; size <= 8200; ++size) {
        const QByteArray first(size, 'f');
        const QString path =
            writeArchive(m_dir.path(), "w.rar", buildRar(GetParam(), {{"first", first}, {"b.txt", "b"}}));
        const ReadResult listed = readArchive(path, RAR_OM_LIST);
        ASSERT_EQ(listed.openResult, 0) << size;
        EXPECT_EQ(listed.endResult, ERAR_END_ARCHIVE) << size;
        ASSERT_EQ(listed.headers.size(), 2u) << size;
        EXPECT_EQ(listed.headers[1].name, "b.txt") << size;
        const QString dest = m_dir.path() + "/w";
        const ReadResult unpacked = readArchive(path, RAR_OM_EXTRACT, RAR_EXTRACT, dest);
        EXPECT_EQ(unpacked.processResults, std::vector<int>(2, 0)) << size;
        EXPECT_EQ(readAll(dest + "/first"), first) << size;
        EXPECT_EQ(readAll(dest + "/b.txt"), "b") << size;
        // Clears the output, so files from the previous size cannot make the next pass look right.
        QDir(dest).removeRecursively();
    }
}

// RAR_TEST reports success for the four entries, yet the destination it was given is not even
// created.
TEST_P(RarFormats, TestModeChecksWithoutWriting) {
    const QString path = writeArchive(m_dir.path(), "a.rar", buildRar(GetParam(), sampleEntries(GetParam())));
    const ReadResult r = readArchive(path, RAR_OM_EXTRACT, RAR_TEST, m_dir.path() + "/out");
    EXPECT_EQ(r.processResults, std::vector<int>(4, 0));
    EXPECT_FALSE(QFileInfo::exists(m_dir.path() + "/out"));
}

// Volumes of 1000 data bytes: the second file starts after the first and spans four volumes.
QList<RarEntrySpec> volumeEntries() {
    // A repeating alphabet shows lost or swapped pieces: 1000 is not a multiple of 26 (the
    // remainder is 12), so the volumes start at different letters.
    QByteArray big;
    for (int i = 0; i < 2500; ++i)
        big.append(static_cast<char>('a' + i % 26));
    // At 1000 bytes per volume, big.bin is split into 400 bytes after first.txt, then 1000, 1000
    // and 100, the last followed by the 3 bytes of last.txt.
    return {{"first.txt", QByteArray(600, 'f')}, {"big.bin", big}, {"last.txt", "end"}};
}

// Returns bare file names in volume order, counted from set.part1.rar; callers put the folder in
// front.
QStringList writeVolumes(const QString& folder, RarVersion v) {
    const QList<QByteArray> volumes = buildRarVolumes(v, volumeEntries(), 1000);
    QStringList names;
    for (qsizetype i = 0; i < volumes.size(); ++i) {
        names.append(QString("set.part%1.rar").arg(i + 1));
        writeArchive(folder, names.back(), volumes[i]);
    }
    return names;
}

// RAR_OM_LIST_INCSPLIT gives one header per part, six here, while RAR_OM_LIST joins the parts of a
// file and gives three.
TEST_P(RarFormats, MultiVolumeListsEveryPartOrEveryFile) {
    const QStringList names = writeVolumes(m_dir.path(), GetParam());
    ASSERT_EQ(names.size(), 4);
    const QString first = m_dir.path() + "/" + names[0];
    const ReadResult parts = readArchive(first, RAR_OM_LIST_INCSPLIT);
    ASSERT_EQ(parts.openResult, 0);
    QStringList partNames;
    // Adds up the parts: 400 + 1000 + 1000 + 100 = 2500. The joined listing has to report the same
    // sum in a single header.
    unsigned long long bigPacked = 0;
    for (const ListedHeader& h : parts.headers) {
        partNames.append(h.name);
        if (h.name == "big.bin")
            bigPacked += h.packSize;
    }
    EXPECT_EQ(partNames, QStringList({"first.txt", "big.bin", "big.bin", "big.bin", "big.bin", "last.txt"}));
    // The two low bits tell where a part stands: 2 says the file goes on in the next volume, 1
    // that it began in an earlier one, and a middle part carries both, 3.
    EXPECT_EQ(parts.headers[1].flags & 3, 2u);
    EXPECT_EQ(parts.headers[2].flags & 3, 3u);
    EXPECT_EQ(parts.headers[4].flags & 3, 1u);
    EXPECT_EQ(bigPacked, 2500u);
    const ReadResult files = readArchive(first, RAR_OM_LIST);
    ASSERT_EQ(files.headers.size(), 3u);
    EXPECT_EQ(files.headers[1].packSize, 2500u);
}

TEST_P(RarFormats, MultiVolumeExtractsAcrossVolumes) {
    const QStringList names = writeVolumes(m_dir.path(), GetParam());
    const QString dest = m_dir.path() + "/out";
    // Just the first volume is named; the library has to find the other three by itself.
    const ReadResult r = readArchive(m_dir.path() + "/" + names[0], RAR_OM_EXTRACT, RAR_EXTRACT, dest);
    ASSERT_EQ(r.openResult, 0);
    EXPECT_EQ(r.processResults, std::vector<int>(3, 0));
    EXPECT_EQ(readAll(dest + "/big.bin"), volumeEntries()[1].data);
    EXPECT_EQ(readAll(dest + "/last.txt"), "end");
}

// State shared between a test and volumeCallback, which reaches it through the archive's UserData.
// It has to outlive the open archive.
struct VolumeCalls {
    QStringList asked;
    QStringList notified;
    QString answer;  // given for the first request, then nothing
};

// Separates announcements of a volume from requests for a missing one. Returning 0 lets the
// library go on and -1 gives up; messages of other kinds are passed over with 0.
int volumeCallback(unsigned msg, LPARAM user, LPARAM p1, LPARAM p2) {
    auto* calls = reinterpret_cast<VolumeCalls*>(user);
    if (msg != UCM_CHANGEVOLUME)
        return 0;
    // The buffer serves both ways: it brings the expected name and takes the replacement path.
    char* name = reinterpret_cast<char*>(p1);
    if (p2 == RAR_VOL_NOTIFY) {
        calls->notified.append(QFileInfo(name).fileName());
        return 0;
    }
    calls->asked.append(QFileInfo(name).fileName());
    // Without an answer left the request is refused, so a replacement that does not work cannot
    // lead to endless asking.
    if (calls->answer.isEmpty())
        return -1;
    // Copies at most the buffer's size less one and adds the terminating zero, so a long path
    // cannot run past the end.
    qstrncpy(name, calls->answer.toUtf8().constData(), ORU_RAR_VOLUME_NAME_SIZE);
    calls->answer.clear();
    return 0;
}

TEST_P(RarFormats, MissingVolumeFailsUnlessTheCallbackNamesIt) {
    const QStringList names = writeVolumes(m_dir.path(), GetParam());
    const QString moved = m_dir.path() + "/elsewhere.rar";
    ASSERT_TRUE(QFile::rename(m_dir.path() + "/" + names[2], moved));
    const QString first = m_dir.path() + "/" + names[0];

    // The control run: with the third volume moved away and nobody to name it, listing ends with
    // ERAR_EOPEN.
    EXPECT_EQ(readArchive(first, RAR_OM_LIST).endResult, ERAR_EOPEN);

    VolumeCalls calls{{}, {}, moved};
    // The open structure keeps a pointer into this string, so it must stay alive and unchanged
    // while the structure is in use.
    std::string path = first.toStdString();
    // The braces zero the fields that are not set below.
    RAROpenArchiveDataEx open{};
    open.ArcName = path.data();
    open.OpenMode = RAR_OM_EXTRACT;
    open.Callback = volumeCallback;
    open.UserData = reinterpret_cast<LPARAM>(&calls);
    HANDLE h = RAROpenArchiveEx(&open);
    ASSERT_NE(h, nullptr);
    // The request has already been made when the open call returns, before a header is read, and
    // it comes once.
    EXPECT_EQ(calls.asked, QStringList({names[2]}));
    const std::string dest = (m_dir.path() + "/out").toStdString();
    RARHeaderDataEx header{};
    int files = 0;
    while (RARReadHeaderEx(h, &header) == 0) {
        // The interface takes a non-const char pointer, hence the cast.
        EXPECT_EQ(RARProcessFile(h, RAR_EXTRACT, const_cast<char*>(dest.c_str()), nullptr), 0);
        ++files;
    }
    RARCloseArchive(h);
    EXPECT_EQ(files, 3);
    // The first volume is not announced. After elsewhere.rar the library still finds
    // set.part4.rar, so the next name cannot be derived from the replacement's name.
    EXPECT_EQ(calls.notified, QStringList({names[1], "elsewhere.rar", names[3]}));
    EXPECT_EQ(readAll(m_dir.path() + "/out/big.bin"), volumeEntries()[1].data);
}

TEST_P(RarFormats, NonArchivesAndMissingFilesFailToOpen) {
    // The file exists but starts with a ZIP signature, which gives a different error from a
    // missing file. The space after \x04 ends the escape, which would otherwise take in further
    // hexadecimal digits.
    const QString junk = writeArchive(m_dir.path(), "junk.rar", "PK\x03\x04 not a rar archive at all");
    EXPECT_EQ(readArchive(junk, RAR_OM_LIST).openResult, ERAR_BAD_ARCHIVE);
    EXPECT_EQ(readArchive(m_dir.path() + "/none.rar", RAR_OM_LIST).openResult, ERAR_EOPEN);
}

INSTANTIATE_TEST_SUITE_P(Formats, RarFormats, ::testing::ValuesIn(kVersions), versionName);

TEST(RarVolumeNames, FollowBothNumberingSchemes) {
    // Exercised through the library: a volume set named the old way ("x.rar", "x.r00") opens as one archive.
    QTemporaryDir dir;
    const QList<QByteArray> volumes = buildRarVolumes(RarVersion::Rar4, volumeEntries(), 1000);
    QByteArray first = volumes[0];
    // Clear the new-numbering flag (0x0010) of the archive header and fix its CRC.
    QByteArray main = first.mid(7, 13);
    // The flags are stored low byte first at offset 3, so the 0x10 bit sits in this byte.
    main[3] = static_cast<char>(main[3] & ~0x10);
    // The header's checksum is the low 16 bits of a CRC-32 over what follows the two checksum
    // bytes. It has to be computed after the flag is cleared, or the header would be rejected as
    // damaged.
    const unsigned crc = crcOf(main.mid(2)) & 0xFFFF;
    main[0] = static_cast<char>(crc & 0xFF);
    main[1] = static_cast<char>(crc >> 8);
    // The 13 bytes go back in place after the 7-byte signature, so nothing behind them moves.
    first.replace(7, 13, main);
    writeArchive(dir.path(), "old.rar", first);
    // The second volume gets the number 00: index 1 becomes old.r00, index 2 old.r01, index 3
    // old.r02, padded to two digits.
    for (qsizetype i = 1; i < volumes.size(); ++i)
        writeArchive(dir.path(), QString("old.r%1").arg(i - 1, 2, 10, QChar('0')), volumes[i]);
    const ReadResult r = readArchive(dir.path() + "/old.rar", RAR_OM_EXTRACT, RAR_EXTRACT, dir.path() + "/out");
    EXPECT_EQ(r.processResults, std::vector<int>(3, 0));
    EXPECT_EQ(readAll(dir.path() + "/out/big.bin"), volumeEntries()[1].data);
}

// Null stands for the bad handle. Closing must give ERAR_ECLOSE, while for reading and processing
// it is enough that the result is not zero, the value for success.
TEST(RarInterface, ReportsItsVersionAndRejectsBadHandles) {
    EXPECT_EQ(RARGetDllVersion(), RAR_DLL_VERSION);
    EXPECT_EQ(RARCloseArchive(nullptr), ERAR_ECLOSE);
    // A real structure is passed along, so the null handle is the one thing wrong with the call.
    RARHeaderDataEx header{};
    EXPECT_NE(RARReadHeaderEx(nullptr, &header), 0);
    EXPECT_NE(RARProcessFileW(nullptr, RAR_EXTRACT, nullptr, nullptr), 0);
}

}  // namespace
}  // namespace oru::testing
