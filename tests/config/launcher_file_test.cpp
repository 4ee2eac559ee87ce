// Locating the appended record in launcher files: unsigned, signed with padding, with packages, damaged.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cstring>

#include "common/ansi.h"
#include "config/launcher_file.h"

using namespace oru::config;

namespace {

const CodecPasswords kCodec = SiteSettings::defaults();

// The caller must keep offset + 4 within the array, as nothing is checked here. The value is
// stored in the machine's byte order.
void putInt(QByteArray& bytes, int offset, int32_t value) {
    std::memcpy(bytes.data() + offset, &value, 4);
}

// Builds a record as a launcher file carries it: a few fields are set, laid out as bytes and
// encrypted with the passwords that the tests later read with.
QByteArray encryptedRecord(const QString& title, int32_t channel = 7) {
    TExecutableStructure r;
    r.sTitle = title;
    r.nGMChannel = channel;
    r.ServerListURL = QStringLiteral("local");
    QByteArray plain;
    EXPECT_TRUE(r.toBytes(&plain));
    const auto cipher = EncryptRecord(plain, kCodec);
    EXPECT_TRUE(cipher && cipher->size() == kEncryptedRecordSize);
    // An EXPECT does not stop the function, so the fallback keeps a failed encryption from reading
    // an empty optional.
    return cipher.value_or(QByteArray());
}

// A program image that looks like the Windows launcher: "MZ", PE header at 0x100.
QByteArray peImage(int size = 4096) {
    QByteArray image(size, '\x90');
    image[0] = 'M';
    image[1] = 'Z';
    putInt(image, 0x3C, 0x100);
    std::memcpy(image.data() + 0x100, "PE\0\0", 4);
    // In a 32-bit PE file the offset of the certificate table stands 152 bytes behind the PE
    // header, here 256 + 152 = 408, and its size follows at 412. Zeros mean unsigned. Without them
    // the 0x90 filler would be read as an entry.
    putInt(image, 408, 0);
    putInt(image, 412, 0);
    return image;
}

QByteArray elfImage() {
    QByteArray image(4096, '\x11');  // nonzero where a PE would keep its security entry
    std::memcpy(image.data(),
                "\x7f"
                "ELF",
                4);
    return image;
}

QByteArray launcher(const QByteArray& image,
                    const QByteArray& record,
                    const QByteArray& pkg32,
                    const QByteArray& pkg64) {
    Trailer t;
    // FileSize is the length of the program image alone, not of the finished file.
    t.FileSize = static_cast<uint32_t>(image.size());
    t.Package32Size = static_cast<uint32_t>(pkg32.size());
    t.Package64Size = static_cast<uint32_t>(pkg64.size());
    t.Flag = Trailer::kFlag;
    return image + record + pkg32 + pkg64 + t.toBytes();
}

// Appends a certificate table behind `padding` bytes and points the security entry at it.
QByteArray sign(QByteArray file, int padding, int certSize = 1200) {
    file.append(QByteArray(padding, '\0'));
    // The offset is taken after the padding was added, so the entry points at the certificate
    // bytes and not at the zeros before them. The file was passed by value, and the caller's
    // unsigned copy can be signed again with other padding.
    const int certOffset = static_cast<int>(file.size());
    file.append(QByteArray(certSize, '\xC3'));
    putInt(file, 408, certOffset);
    putInt(file, 412, certSize);
    return file;
}

class LauncherFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        oru::common::setAnsiCodePage("CP936");
    }
    // The file object closes on return, which flushes the bytes before a test opens the path.
    // Writing to a name again replaces the old content.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    QTemporaryDir dir;
};

}  // namespace

TEST_F(LauncherFileTest, UnsignedFileHasTheTrailerAtTheEnd) {
    // The file is 4096 bytes of image, 2348 of encrypted record and 16 of trailer, 6460 in all.
    const QString path = write("unsigned.exe", launcher(peImage(), encryptedRecord(QStringLiteral("奥鲁")), {}, {}));
    EXPECT_EQ(TrailerTailLength(path), 0);
    LauncherLayout layout;
    ASSERT_TRUE(ReadLauncherLayout(path, &layout));
    // With no packages the record ends right in front of the 16-byte trailer.
    EXPECT_EQ(layout.recordOffset + kEncryptedRecordSize, layout.fileSize - 16);
    TExecutableStructure r;
    ASSERT_TRUE(LoadExeInfo(path, kCodec, &r));
    EXPECT_EQ(r.sTitle, QStringLiteral("奥鲁"));
    EXPECT_EQ(r.ServerListURL, QStringLiteral("local"));
    EXPECT_EQ(r.nGMChannel, 7);
    bool ok = false;
    EXPECT_EQ(ReadLauncherTitle(path, kCodec, &ok), QStringLiteral("奥鲁"));
    EXPECT_TRUE(ok);
    // Another site's record passwords cannot read it.
    for (QString CodecPasswords::*password : {&CodecPasswords::outerPassword, &CodecPasswords::innerPassword}) {
        // Only one password is changed at a time, which shows that both the outer and the inner
        // one matter.
        CodecPasswords other = kCodec;
        other.*password = QStringLiteral("0A1B2C3D-0000-4000-8000-00000000FFFF");
        TExecutableStructure garbled;
        // A wrong password need not be detected: the load may fail or may yield other text, and
        // both outcomes are accepted.
        EXPECT_FALSE(LoadExeInfo(path, other, &garbled) && garbled.sTitle == r.sTitle);
    }
}

TEST_F(LauncherFileTest, PackagesSitBetweenRecordAndTrailer) {
    // The packages differ in size, so swapping them would shift the second offset.
    const QByteArray pkg32(3000, 'p'), pkg64(5001, 'q');
    const QString path =
        write("packages.exe", launcher(elfImage(), encryptedRecord(QStringLiteral("pkg")), pkg32, pkg64));
    LauncherLayout layout;
    ASSERT_TRUE(ReadLauncherLayout(path, &layout));
    EXPECT_EQ(layout.trailer.Package32Size, 3000u);
    EXPECT_EQ(layout.trailer.Package64Size, 5001u);
    EXPECT_EQ(layout.recordOffset, 4096);
    EXPECT_EQ(layout.package32Offset, 4096 + 2348);
    EXPECT_EQ(layout.package64Offset, 4096 + 2348 + 3000);
    EXPECT_EQ(ReadLauncherTitle(path, kCodec), QStringLiteral("pkg"));
}

TEST_F(LauncherFileTest, NonPeImageNeverSearchesForASignature) {
    // The image has 0x11 bytes where a PE file keeps its certificate entry. If they were used
    // without checking for a PE header, they would give a huge offset and size.
    QByteArray file = launcher(elfImage(), encryptedRecord(QStringLiteral("linux")), {}, {});
    const QString path = write("elf", file);
    EXPECT_EQ(TrailerTailLength(path), 0);
    EXPECT_EQ(ReadLauncherTitle(path, kCodec), QStringLiteral("linux"));
}

TEST_F(LauncherFileTest, SignedFileIsFoundWithUpTo87BytesOfPadding) {
    const QByteArray unsignedFile = launcher(peImage(), encryptedRecord(QStringLiteral("签名")), {}, {});
    for (int padding : {0, 1, 7, 8, 40, 86, 87}) {
        // Each padding gets its own file name, because the tail length is remembered by path and a
        // reused name would return the first result.
        const QString path = write(QStringLiteral("signed%1.exe").arg(padding), sign(unsignedFile, padding));
        // The tail is everything behind the trailer, padding and certificate together: 7 bytes of
        // padding give 1207.
        EXPECT_EQ(TrailerTailLength(path), padding + 1200) << padding;
        EXPECT_EQ(ReadLauncherTitle(path, kCodec), QStringLiteral("签名")) << padding;
    }
}

TEST_F(LauncherFileTest, SignedFileWith88BytesOfPaddingIsReadAsUnsigned) {
    const QByteArray unsignedFile = launcher(peImage(), encryptedRecord(QStringLiteral("签名")), {}, {});
    // One byte more than the search covers. The trailer is not found, and a tail length of 0 is
    // also the answer for an unsigned file, so the two cases cannot be told apart by it.
    const QString path = write("signed88.exe", sign(unsignedFile, 88));
    EXPECT_EQ(TrailerTailLength(path), 0);
    TExecutableStructure r;
    // The last 16 bytes are certificate bytes: sizes are meaningless and the read fails or yields garbage.
    if (LoadExeInfo(path, kCodec, &r)) {
        EXPECT_NE(r.sTitle, QStringLiteral("签名"));
    }
}

TEST_F(LauncherFileTest, SearchBeforeTheStartOfTheFileIsNoMatch) {
    QByteArray tiny = peImage(512);
    // Subtracting 100000 from a file of 512 bytes gives a negative position, which must count as
    // no match and not be used for a read.
    putInt(tiny, 408, 100);
    putInt(tiny, 412, 100000);  // larger than the file: every try lies before its start
    const QString path = write("tiny.exe", tiny);
    EXPECT_EQ(TrailerTailLength(path), 0);
    EXPECT_FALSE(LoadExeInfo(path, kCodec, nullptr));
}

TEST_F(LauncherFileTest, TailLengthIsCachedForThePath) {
    const QByteArray unsignedFile = launcher(peImage(), encryptedRecord(QStringLiteral("cache")), {}, {});
    const QString path = write("cached.exe", sign(unsignedFile, 3));
    EXPECT_EQ(TrailerTailLength(path), 1203);
    // The file is now unsigned and its true tail is 0, yet the earlier 1203 is still returned.
    // Code that rewrites a launcher under the same path cannot rely on a new answer within the
    // process.
    write("cached.exe", unsignedFile);
    EXPECT_EQ(TrailerTailLength(path), 1203);
}

TEST_F(LauncherFileTest, DamagedFilesFailWithoutCrashing) {
    EXPECT_FALSE(LoadExeInfo(dir.filePath("missing.exe"), kCodec, nullptr));
    EXPECT_FALSE(LoadExeInfo(write("empty", {}), kCodec, nullptr));
    // A hundred bytes have room for a trailer but not for a record in front of it.
    EXPECT_FALSE(LoadExeInfo(write("short", QByteArray(100, 'x')), kCodec, nullptr));
    // Package sizes that point before the start of the file.
    Trailer t;
    // Each size is just under 4 GiB, and the sum 0x1FFFFFFE0 does not fit into 32 bits. The flag
    // is correct, so the refusal has to come from the sizes.
    t.Package32Size = 0xFFFFFFF0u;
    t.Package64Size = 0xFFFFFFF0u;
    t.Flag = Trailer::kFlag;
    EXPECT_FALSE(LoadExeInfo(write("huge-sizes", QByteArray(5000, 'x') + t.toBytes()), kCodec, nullptr));
    bool ok = true;
    // The flag starts out true, so the failing call has to clear it. An empty title alone could
    // also belong to a valid record.
    EXPECT_TRUE(ReadLauncherTitle(dir.filePath("missing.exe"), kCodec, &ok).isEmpty());
    EXPECT_FALSE(ok);
}

TEST_F(LauncherFileTest, FileWithoutTheTrailerFlagCarriesNoRecord) {
    // A record in place but a trailer whose flag is wrong (a bare image ends in code, never in the flag).
    const QByteArray record = encryptedRecord(QStringLiteral("bare"));
    // The values next to the right one show that the flag is compared exactly, and the extremes
    // stand for blank and filled bytes.
    for (uint32_t flag : {0u, Trailer::kFlag - 1, Trailer::kFlag + 1, 0xFFFFFFFFu}) {
        Trailer t;
        // The size matches the image, which leaves the flag as the only thing wrong with this
        // trailer.
        t.FileSize = 4096;
        t.Flag = flag;
        const QString path = write(QStringLiteral("flag%1").arg(flag), elfImage() + record + t.toBytes());
        bool ok = true;
        EXPECT_TRUE(ReadLauncherTitle(path, kCodec, &ok).isEmpty()) << flag;
        EXPECT_FALSE(ok) << flag;
    }
    // The same bytes with the flag read as before.
    EXPECT_EQ(ReadLauncherTitle(write("flagged", launcher(elfImage(), record, {}, {})), kCodec), QStringLiteral("bare"));
}

TEST_F(LauncherFileTest, TrailerBytesAreFourLittleEndianWords) {
    Trailer t;
    t.FileSize = 0x01020304;
    t.Package32Size = 5;
    t.Package64Size = 6;
    t.Flag = Trailer::kFlag;
    // The first word, 0x01020304, is stored as 04 03 02 01, which shows the byte order. The flag
    // 99999999 is 0x05F5E0FF and so ends the trailer as ff e0 f5 05.
    EXPECT_EQ(t.toBytes().toHex(), QByteArray("040302010500000006000000ffe0f505"));
    const Trailer back = Trailer::fromBytes(t.toBytes());
    EXPECT_EQ(back.FileSize, t.FileSize);
    EXPECT_EQ(back.Flag, 99999999u);
}
