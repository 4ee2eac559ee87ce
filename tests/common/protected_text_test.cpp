// Protected texts and protected files with the environment marker and key.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include "common/ansi.h"
#include "common/base64.h"
#include "common/protected_text.h"
#include "common/xxtea.h"

using namespace oru::common;

namespace {
// The marker is eight bytes long, and the sizes and offsets of 8 in the file tests below depend on
// that.
const QByteArray kMarker("Hx2bQw7k");
const QByteArray kKey("9Rt5ZpLc3D");
}  // namespace

TEST(ProtectedTextTest, EncodedTextDecodesBack) {
    ASSERT_TRUE(setAnsiCodePage("CP936"));
    const QString json = QStringLiteral(R"({"serverGroup":[{"name":"电信一区"}]})");
    const QString encoded = EncodeProtectedText(json, kMarker, kKey);
    // The marker sits in front of the encrypted bytes and inside the Base64 layer, so it shows
    // only after decoding.
    EXPECT_TRUE(Base64Decode(encoded).startsWith(kMarker));
    EXPECT_EQ(DecodeProtectedText(encoded, kMarker, kKey), json);
}

TEST(ProtectedTextTest, TextWithoutTheMarkerIsUsedUnchanged) {
    const QString plain = QStringLiteral(R"({"serverData":[]})");
    EXPECT_EQ(DecodeProtectedText(plain, kMarker, kKey), plain);
    // This is valid Base64 but decodes to four bytes, half a marker, so the text comes back as it
    // was given.
    const QString shortText = Base64Encode("Hx2b");
    EXPECT_EQ(DecodeProtectedText(shortText, kMarker, kKey), shortText);
    // Only the case of the last letter differs from the marker, which shows that all eight bytes
    // are compared exactly.
    const QString otherMarker = Base64Encode(QByteArray("Hx2bQw7K") + XxteaEncrypt("x", kKey));
    EXPECT_EQ(DecodeProtectedText(otherMarker, kMarker, kKey), otherMarker);
}

TEST(ProtectedTextTest, MarkedTextThatFailsTheLengthCheckBecomesEmpty) {
    // Once the marker matches there is no falling back to the input: bytes that do not decrypt to
    // a plausible length word give an empty text, and so does a marker with nothing behind it.
    EXPECT_TRUE(DecodeProtectedText(Base64Encode(kMarker + QByteArray(12, 'z')), kMarker, kKey).isEmpty());
    EXPECT_TRUE(DecodeProtectedText(Base64Encode(kMarker), kMarker, kKey).isEmpty());
}

TEST(ProtectedFileTest, FileIsMarkerThenXxteaOfUtf8) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("env.json");
    const QString json = QStringLiteral(R"({"channel":7,"name":"玩家😀"})");
    ASSERT_TRUE(WriteProtectedFile(path, json, kMarker, kKey));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray content = file.readAll();
    const QByteArray utf8 = json.toUtf8();
    // The JSON takes 33 bytes in UTF-8. That is padded to 36, the length word makes 40, and the
    // marker in front brings the file to 48.
    EXPECT_EQ(content.size(), 8 + ((utf8.size() + 3) / 4) * 4 + 4);
    EXPECT_EQ(content.left(8), kMarker);
    EXPECT_EQ(XxteaDecrypt(content.mid(8), kKey), utf8);
    EXPECT_EQ(ReadProtectedFile(path, kMarker, kKey), json);
}

TEST(ProtectedFileTest, ReplacesAnExistingFileAndReportsAnUnwritablePath) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("env.json");
    // The first content is far longer than the second, so bytes left over from it would show in
    // the size below.
    ASSERT_TRUE(WriteProtectedFile(path, QString(5000, u'x'), kMarker, kKey));
    ASSERT_TRUE(WriteProtectedFile(path, QStringLiteral("{}"), kMarker, kKey));
    // Two bytes of text fill one padded word and the length word is the second, which gives eight
    // bytes behind the marker.
    EXPECT_EQ(QFile(path).size(), 8 + 8);
    EXPECT_EQ(ReadProtectedFile(path, kMarker, kKey), QStringLiteral("{}"));
    // The parent folder does not exist and is not created. Writing reports this as false, reading
    // as an empty text.
    EXPECT_FALSE(WriteProtectedFile(dir.filePath("missing/env.json"), QStringLiteral("{}"), kMarker, kKey));
    EXPECT_TRUE(ReadProtectedFile(dir.filePath("missing/env.json"), kMarker, kKey).isEmpty());
}
