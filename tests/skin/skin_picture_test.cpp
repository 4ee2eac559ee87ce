// Recognising pictures in binary property data by their own signature.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>

#include "ui/skin/skin_picture.h"

using namespace oru::ui;

namespace {

// Encodes picture files together with a class name, with and without a size word, and checks that
// decoding gives back the same name, format and bytes. The PNG, BMP and JPG inputs are real files
// written by Qt into memory, while GIF and ICO are a signature plus filler, so recognition has to
// work from the leading bytes. The last test feeds damaged or unknown data, which has to yield no
// picture.
QByteArray imageFile(const char* format) {
    QImage image(3, 2, QImage::Format_ARGB32);
    image.fill(QColor(10, 200, 30, 255));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(image.save(&buffer, format)) << format;
    return bytes;
}

}  // namespace

TEST(SkinPicture, RecognisesEachFormatWithAndWithoutSizeWord) {
    // The explicit length matters: the literal starts with a zero byte, so building from a plain C
    // string would give an empty array.
    QByteArray ico("\x00\x00\x01\x00\x01\x00", 6);
    ico += QByteArray(40, '\x01');
    const QByteArray gif = QByteArray("GIF89a") + QByteArray(20, '\0');
    struct Case {
        const char* className;
        QByteArray file;
        const char* format;
    };
    const std::vector<Case> cases = {
        {"TPngImage", imageFile("PNG"), "png"},
        {"TBitmap", imageFile("BMP"), "bmp"},
        {"TJPEGImage", imageFile("JPG"), "jpg"},
        {"TGIFImage", gif, "gif"},
        {"TIcon", ico, "ico"},
    };
    for (const Case& c : cases) {
        for (bool sizePrefix : {false, true}) {
            SCOPED_TRACE(std::string(c.className) + (sizePrefix ? " with size" : " without size"));
            const QByteArray data = encodeSkinPicture(c.className, c.file, sizePrefix);
            const std::optional<SkinPicture> picture = decodeSkinPicture(data);
            ASSERT_TRUE(picture.has_value());
            EXPECT_EQ(picture->className, c.className);
            EXPECT_EQ(picture->format, c.format);
            EXPECT_EQ(picture->fileBytes, c.file);
        }
    }
}

TEST(SkinPicture, SizeWordBoundsTheFileBytes) {
    const QByteArray png = imageFile("PNG");
    // Bytes behind the sized graphic are not part of it.
    const QByteArray data = encodeSkinPicture("TPngImage", png, true) + "trailing";
    const std::optional<SkinPicture> picture = decodeSkinPicture(data);
    ASSERT_TRUE(picture.has_value());
    EXPECT_EQ(picture->fileBytes, png);
    // A decoded PNG is a real image.
    EXPECT_FALSE(QImage::fromData(picture->fileBytes, "PNG").isNull());
}

TEST(SkinPicture, RejectsWhatIsNoPicture) {
    const QByteArray png = imageFile("PNG");
    QByteArray oversized = encodeSkinPicture("TPngImage", png, true);
    // The encoded data starts with one length byte and the nine letters of TPngImage, so the size
    // word begins at index 10. Index 13 is its last byte, the most significant in little-endian
    // order, which lifts the claim to at least 0x7F000000 bytes.
    oversized[1 + 9 + 3] = '\x7f';  // the size word now claims more than is there
    struct Case {
        const char* label;
        QByteArray data;
    };
    // In the row with the overlong name, 0x20 announces 32 letters but only four follow.
    const std::vector<Case> cases = {
        {"empty", QByteArray()},
        {"empty class name", QByteArray("\x00", 1) + png},
        {"name longer than the data", QByteArray("\x20TPng")},
        {"no graphic", encodeSkinPicture("TBitmap", QByteArray(), true)},
        {"unknown signature", encodeSkinPicture("TMetafile", QByteArray("\xd7\xcd\xc6\x9a", 4) + QByteArray(40, '\0'), true)},
        {"size beyond the data", oversized},
        {"BM without a header", encodeSkinPicture("TBitmap", "BM", false)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        EXPECT_FALSE(decodeSkinPicture(c.data).has_value());
    }
    // The name's length has to fit one byte and must not be zero, so 256 letters is the first
    // length refused; the encoder reports this with an empty array.
    EXPECT_TRUE(encodeSkinPicture("", png, false).isEmpty());
    EXPECT_TRUE(encodeSkinPicture(QByteArray(256, 'T'), png, false).isEmpty());
}
