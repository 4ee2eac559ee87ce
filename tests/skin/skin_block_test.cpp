// The skin block: codec and zlib layers, the size bound, wrong passwords, and finding the block in a launcher file.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <zlib.h>

#include "config/executable_structure.h"
#include "config/launcher_file.h"
#include "config/password_codec.h"
#include "config/site_settings.h"
#include "skin/stream_bytes.h"
#include "ui/skin/skin_block.h"

using namespace oru::ui;
using oru::config::SiteSettings;
using oru::ui::test::StreamBytes;

namespace {

// The four end markers close, in order, the form's properties, the label's properties, the label's
// empty child list and the form's child list. Dropping one would leave the stream incomplete.
QByteArray sampleStream() {
    return StreamBytes()
        .raw("TPF0")
        .object("TMainForm", "MainForm")
        .int16("ClientWidth", 867)
        .end()
        .object("TuLable", "Status")
        .string("Caption", "ready")
        .end()
        .end()
        .end();
}

// The layers built by hand: zlib stream, then the password codec.
QByteArray handMadeBlock(const QByteArray& stream, const QString& password) {
    // compressBound gives the worst-case size for the buffer. compress then overwrites the
    // variable with the real length, and the buffer is cut to it; otherwise padding zeros would be
    // encrypted as well.
    uLongf size = compressBound(uLong(stream.size()));
    QByteArray compressed(qsizetype(size), '\0');
    EXPECT_EQ(compress(reinterpret_cast<Bytef*>(compressed.data()), &size,
                       reinterpret_cast<const Bytef*>(stream.constData()), uLong(stream.size())),
              Z_OK);
    compressed.truncate(qsizetype(size));
    return oru::config::BlowfishEncryptRaw(compressed, password).value();
}

}  // namespace

// The block is built without encodeSkinBlock, so an error shared by the encoder and the decoder
// cannot cancel itself out.
TEST(SkinBlock, DecodesTheCodecAndZlibLayers) {
    const QString password = SiteSettings::defaults().skinPassword;
    ASSERT_EQ(password.size(), 36);
    const QByteArray block = handMadeBlock(sampleStream(), password);
    EXPECT_EQ(decodeSkinBlock(block, password), sampleStream());

    SkinReadReport report;
    const SkinComponent root = loadSkinBlock(block, password, nullptr, &report);
    EXPECT_TRUE(report.complete);
    // Fatal, because the next line takes the first child.
    ASSERT_EQ(root.children.size(), 1);
    EXPECT_EQ(root.children[0].property("Caption")->value.toString(), "ready");
}

TEST(SkinBlock, EncodeIsTheInverseAndAFixedIvFixesTheBlock) {
    const QString password = SiteSettings::defaults().skinPassword;
    const QByteArray iv = contentDerivedSkinIv(sampleStream());
    // Eight bytes is the block size of Blowfish, and so the length of its IV.
    ASSERT_EQ(iv.size(), 8);
    const auto first = encodeSkinBlock(sampleStream(), password, iv);
    const auto second = encodeSkinBlock(sampleStream(), password, iv);
    ASSERT_TRUE(first && second);
    EXPECT_EQ(*first, *second);
    // The IV travels in clear at the front of the block, so decoding needs just the password.
    EXPECT_EQ(first->left(8), iv);
    EXPECT_EQ(decodeSkinBlock(*first, password), sampleStream());

    // Without an IV argument a new one is used on each call, so equal content gives different
    // blocks that still decode to the same stream.
    const auto random1 = encodeSkinBlock(sampleStream(), password);
    const auto random2 = encodeSkinBlock(sampleStream(), password);
    ASSERT_TRUE(random1 && random2);
    EXPECT_NE(*random1, *random2);
    EXPECT_EQ(decodeSkinBlock(*random1, password), sampleStream());

    // Missing and unusable key material is refused, not padded: an empty password here, and below
    // it an IV of 5 bytes instead of 8.
    EXPECT_FALSE(encodeSkinBlock(sampleStream(), QString()).has_value());
    EXPECT_FALSE(encodeSkinBlock(sampleStream(), password, "short").has_value());
}

TEST(SkinBlock, UndecodableBlocksGiveNothing) {
    const QString password = SiteSettings::defaults().skinPassword;
    const QByteArray block = handMadeBlock(sampleStream(), password);
    struct Case {
        const char* label;
        QByteArray block;
        QString password;
    };
    // The cases fail at different layers. Eight bytes hold an IV but no data, and the last block
    // decrypts correctly but its content was never compressed, so it fails in the zlib layer.
    const std::vector<Case> cases = {
        {"wrong password", block, "00000000-0000-0000-0000-000000000000"},
        {"empty password", block, QString()},
        {"empty block", QByteArray(), password},
        {"only an IV", block.left(8), password},
        {"truncated", block.left(block.size() - 5), password},
        {"not zlib", oru::config::BlowfishEncryptRaw(sampleStream(), password).value(), password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(decodeSkinBlock(c.block, c.password).has_value());
        SkinReadReport report;
        // Loading reports the failure instead of returning an optional: the component has no class
        // name and the report carries the error, so callers must look at the report.
        const SkinComponent root = loadSkinBlock(c.block, c.password, nullptr, &report);
        EXPECT_TRUE(root.className.isEmpty());
        EXPECT_FALSE(report.complete);
        EXPECT_FALSE(report.error.isEmpty());
    }
}

TEST(SkinBlock, InflationIsBounded) {
    const QString password = SiteSettings::defaults().skinPassword;
    // 1 << 20 is 1,048,576 zero bytes, which compress to a tiny fraction of that size.
    const QByteArray big(1 << 20, '\0');
    const QByteArray block = handMadeBlock(big, password);
    EXPECT_LT(block.size(), 4096);  // a bomb: small block, large stream
    // The limit is inclusive: 1,048,575 refuses the stream, while exactly 1,048,576 lets it
    // through.
    EXPECT_FALSE(decodeSkinBlock(block, password, big.size() - 1).has_value());
    EXPECT_EQ(decodeSkinBlock(block, password, big.size()).value_or(QByteArray()).size(), big.size());
}

namespace {

// A launcher file: program image, skin block, enciphered record, trailer.
bool writeLauncher(const QString& path, const QByteArray& block, int skinOffsetShift = 0, int skinSizeShift = 0) {
    // The image is 4 + 4000 = 4004 bytes, so the skin block starts at offset 4004.
    const QByteArray image = QByteArray("\x7f" "ELF") + QByteArray(4000, '\x90');
    oru::config::TExecutableStructure record;
    record.sTitle = "Demo";
    // The shifts falsify the record but not the layout of the file, so a bad range is met in an
    // otherwise well-formed launcher.
    record.nSkinOffset = int32_t(image.size()) + skinOffsetShift;
    record.nSkinSize = int32_t(block.size()) + skinSizeShift;
    QByteArray plain;
    if (!record.toBytes(&plain))
        return false;
    const auto encrypted = oru::config::EncryptRecord(plain, SiteSettings::defaults());
    if (!encrypted)
        return false;
    oru::config::Trailer trailer;
    // This holds the length of the image alone, not of the whole file, although the trailer is the
    // last thing written.
    trailer.FileSize = uint32_t(image.size());
    trailer.Flag = oru::config::Trailer::kFlag;
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(image + block + *encrypted + trailer.toBytes());
    return true;
}

}  // namespace

TEST(SkinBlock, FoundInALauncherFileThroughItsRecord) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString password = SiteSettings::defaults().skinPassword;
    const QByteArray block = handMadeBlock(sampleStream(), password);

    const QString good = dir.filePath("good");
    ASSERT_TRUE(writeLauncher(good, block));
    QString error;
    const auto found = readSkinBlockFromLauncher(good, SiteSettings::defaults(), &error);
    ASSERT_TRUE(found.has_value()) << error.toStdString();
    // The block comes back still encrypted and compressed; decoding is a separate step that needs
    // the password.
    EXPECT_EQ(*found, block);
    EXPECT_EQ(decodeSkinBlock(*found, password), sampleStream());

    struct Case {
        const char* label;
        int offsetShift;
        int sizeShift;
    };
    // With a 4004-byte image, the shift of -100000 gives offset -95996, and a shift of 1 << 20
    // points far behind the end of this small file. The first case brings the size to exactly 0,
    // which also counts as an error.
    const std::vector<Case> bad = {
        {"empty range", 0, -int(block.size())},
        {"negative offset", -100000, 0},
        {"past the end", 1 << 20, 0},
        {"size beyond the end", 0, 1 << 20},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.label);
        const QString path = dir.filePath(c.label);
        ASSERT_TRUE(writeLauncher(path, block, c.offsetShift, c.sizeShift));
        // Cleared so that a message left by the previous case cannot satisfy the check below.
        error.clear();
        EXPECT_FALSE(readSkinBlockFromLauncher(path, SiteSettings::defaults(), &error).has_value());
        EXPECT_FALSE(error.isEmpty());
    }

    // A bare block is valid for decoding, but it has no trailer or record, so the launcher reader
    // does not accept it.
    const QString plainFile = dir.filePath("plain");
    QFile f(plainFile);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(block);
    // Closing writes out buffered data before the file is opened again for reading.
    f.close();
    EXPECT_FALSE(readSkinBlockFromLauncher(plainFile, SiteSettings::defaults(), &error).has_value());
    EXPECT_FALSE(readSkinBlockFromLauncher(dir.filePath("missing"), SiteSettings::defaults(), &error).has_value());
}
