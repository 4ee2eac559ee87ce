// The kept first-frame picture: its key, its file form and what a damaged or foreign file gives.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QtEndian>

#include "ui/windows/first_frame_picture.h"

using namespace oru::ui;

namespace {

// Checks how a picture of the first frame is stored and when it may be used again. A key is
// computed from the inputs that shape the frame, the frame is serialized together with that key,
// and parsing returns it only if the key matches and the bytes are sound. FirstFramePicture puts
// this behind a file: load() gives the frame or a null image, wanted() then tells whether a new
// one is needed, and keep() stores it. The tests start from one sample set of inputs and one small
// frame and alter them piece by piece.
FirstFrameInputs sampleInputs() {
    FirstFrameInputs inputs;
    inputs.skinBlock = QByteArray("skin block bytes");
    inputs.settingsFile = QByteArray("[Login]\r\nAccount=player\r\n");
    inputs.screenSize = QSize(1280, 800);
    inputs.screenDepth = 24;
    inputs.devicePixelRatio = 1;
    return inputs;
}

// Mixes transparent, opaque and half transparent pixels, and the red of the middle row rises from
// 0 to 60, so shifted columns would show. Premultiplied, the half transparent red is stored as 128
// at alpha 128.
QImage sampleFrame() {
    QImage frame(7, 5, QImage::Format_ARGB32_Premultiplied);
    frame.fill(Qt::transparent);
    for (int x = 0; x < 7; ++x)
        frame.setPixelColor(x, 2, QColor(10 * x, 100, 200, 255));
    frame.setPixelColor(3, 4, QColor(255, 0, 0, 128));  // half transparent
    return frame;
}

}  // namespace

TEST(FirstFrameKey, ChangesWithEveryInputThatChangesTheFrame) {
    const QByteArray key = FirstFrameKey(sampleInputs());
    EXPECT_EQ(key.size(), 16);
    EXPECT_EQ(FirstFrameKey(sampleInputs()), key);
    const std::vector<std::function<void(FirstFrameInputs&)>> changes = {
        [](FirstFrameInputs& in) { in.skinBlock += '!'; },
        [](FirstFrameInputs& in) { in.settingsFile.replace("player", "other"); },
        [](FirstFrameInputs& in) { in.screenSize = QSize(1920, 1080); },
        [](FirstFrameInputs& in) { in.screenDepth = 16; },
        [](FirstFrameInputs& in) { in.devicePixelRatio = 2; },
        // Bytes moved from one input to the next must not give the same key.
        [](FirstFrameInputs& in) {
            // The '[' that opens the settings moves to the end of the skin block, so the two
            // joined are the same bytes as before. The key must therefore depend on where one
            // input ends.
            in.skinBlock += in.settingsFile.left(1);
            in.settingsFile.remove(0, 1);
        },
    };
    for (size_t i = 0; i < changes.size(); ++i) {
        FirstFrameInputs changed = sampleInputs();
        changes[i](changed);
        EXPECT_NE(FirstFrameKey(changed), key) << "change " << i;
    }
}

TEST(FirstFrameFile, RoundTripsThePixelsOnlyForItsOwnKey) {
    const QByteArray key = FirstFrameKey(sampleInputs());
    const QByteArray bytes = SerializeFirstFrame(sampleFrame(), key);
    // A header of 32 bytes, then 35 pixels of 4 bytes: 172 in all.
    ASSERT_EQ(bytes.size(), 32 + 7 * 5 * 4);
    const auto parsed = ParseFirstFrame(bytes, key);
    ASSERT_TRUE(parsed.has_value());
    EXPECT_EQ(*parsed, sampleFrame());

    FirstFrameInputs other = sampleInputs();
    other.screenDepth = 32;
    EXPECT_FALSE(ParseFirstFrame(bytes, FirstFrameKey(other)).has_value());
}

TEST(FirstFrameFile, DamagedFilesGiveNothing) {
    const QByteArray key = FirstFrameKey(sampleInputs());
    const QByteArray good = SerializeFirstFrame(sampleFrame(), key);
    // Overwrites four bytes of a copy in little-endian order; width is at offset 24 and height at
    // 28. Width 8 would need 8 * 5 * 4 = 160 pixel bytes, but 140 follow the header.
    auto withNumber = [&good](int offset, quint32 value) {
        QByteArray bytes = good;
        qToLittleEndian(value, bytes.data() + offset);
        return bytes;
    };
    QByteArray wrongMagic = good;
    wrongMagic[0] = 'X';
    QByteArray colourAboveAlpha = good;
    // The first pixel is fully transparent: any colour in it cannot be premultiplied.
    colourAboveAlpha[32] = '\x01';
    const std::vector<std::pair<const char*, QByteArray>> cases = {
        {"empty", QByteArray()},
        {"header only", good.left(32)},
        {"one byte short", good.chopped(1)},
        {"one byte long", good + '\0'},
        {"wrong magic", wrongMagic},
        {"zero width", withNumber(24, 0)},
        {"width and size disagree", withNumber(24, 8)},
        {"width beyond bound", withNumber(24, 5000)},
        {"height beyond bound", withNumber(28, 0xFFFFFFFF)},
        {"colour above alpha", colourAboveAlpha},
    };
    for (const auto& [name, bytes] : cases)
        EXPECT_FALSE(ParseFirstFrame(bytes, key).has_value()) << name;
    EXPECT_TRUE(SerializeFirstFrame(QImage(), key).isEmpty());
    // A key must have 16 bytes; with any of these 5 the result is empty, as it is for a null
    // image.
    EXPECT_TRUE(SerializeFirstFrame(sampleFrame(), QByteArray("short")).isEmpty());
}

TEST(FirstFramePicture, KeepsAFrameThatTheNextStartWithTheSameInputsLoads) {
    QTemporaryDir temp;
    ASSERT_TRUE(temp.isValid());
    const QString path = FirstFramePicture::FileName(temp.path() + QLatin1Char('/'), QStringLiteral("测试区"));
    EXPECT_TRUE(path.endsWith(QStringLiteral("/测试区.frame")));
    const QByteArray key = FirstFrameKey(sampleInputs());

    FirstFramePicture first(path, key);
    EXPECT_TRUE(first.load().isNull());  // no file yet
    EXPECT_TRUE(first.wanted());
    first.keep(sampleFrame());
    // keep() finishes its work on the global thread pool, so the file must not be read before the
    // pool is done.
    QThreadPool::globalInstance()->waitForDone(5000);

    // A new object on the same path plays the next start and has only the file to go by.
    FirstFramePicture second(path, key);
    EXPECT_EQ(second.load(), sampleFrame());
    EXPECT_FALSE(second.wanted());

    // The file is still the good one; only the key differs, so the frame is refused and a new one
    // wanted.
    FirstFrameInputs changed = sampleInputs();
    changed.settingsFile += "SID=3\r\n";
    FirstFramePicture third(path, FirstFrameKey(changed));
    EXPECT_TRUE(third.load().isNull());
    EXPECT_TRUE(third.wanted());

    // A file that is no picture at all, however large it claims to be, is left alone and read as none.
    QFile junk(path);
    // Opening for writing truncates the good frame. The 100 bytes are more than a header, so
    // length alone does not rule them out as too short for one.
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(100, 'x'));
    junk.close();
    FirstFramePicture fourth(path, key);
    EXPECT_TRUE(fourth.load().isNull());
    EXPECT_TRUE(fourth.wanted());
}
