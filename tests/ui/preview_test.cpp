// oru-skin preview of the demo skin: the picture the player sees and the component list scripts read.
#include <gtest/gtest.h>

#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct Preview {
    // Stays -1 when the tool does not finish, so neither a test that wants 0 nor one that wants 1
    // can pass by accident.
    int exitCode = -1;
    QImage image;
    QJsonArray tree;
    QByteArray errors;
};

// Runs the tool as a separate process and collects what it leaves behind. The output files are
// named after the tag, so two runs can share a directory as long as their tags differ.
Preview runPreview(const QString& input, const QTemporaryDir& dir, const QString& tag) {
    Preview result;
    QProcess process;
    const QString png = dir.filePath(tag + ".png");
    const QString json = dir.filePath(tag + ".json");
    process.start(QStringLiteral(ORU_BIN_DIR "/oru-skin"),
                  {QStringLiteral("preview"), input, QStringLiteral("-o"), png, QStringLiteral("--tree"), json});
    // Also false when the program could not be started. The caller then gets the default result:
    // exit code -1, a null image and an empty tree.
    if (!process.waitForFinished(60000)) {
        process.kill();
        return result;
    }
    result.exitCode = process.exitCode();
    result.errors = process.readAllStandardError();
    // A missing or unreadable PNG leaves the image null, and a missing JSON file leaves the tree
    // empty. Neither stops the run, so the exit code and error text still reach the test.
    result.image.load(png);
    QFile file(json);
    if (file.open(QIODevice::ReadOnly))
        result.tree = QJsonDocument::fromJson(file.readAll()).array();
    return result;
}

const QString kDemoText = QStringLiteral(ORU_SOURCE_DIR "/assets/demo_skin.txt");
const QString kDemoBlock = QStringLiteral(ORU_BIN_DIR "/../assets/demo.block");

}  // namespace

TEST(SkinPreview, DemoSkinRendersAtItsSizeWithTransparentEdgesAndEveryControl) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Preview preview = runPreview(kDemoText, dir, QStringLiteral("text"));
    // Stops here on failure with the tool's own error text, because the checks below need the
    // picture and the tree.
    ASSERT_EQ(preview.exitCode, 0) << preview.errors.toStdString();

    ASSERT_EQ(preview.image.size(), QSize(867, 461));
    // Fixes the pixel layout, so the colours collected below are plain ARGB values whatever format
    // the PNG was loaded in.
    const QImage image = preview.image.convertToFormat(QImage::Format_ARGB32);
    // Outside the rounded body only a faint shadow covers the desktop.
    for (const QPoint corner : {QPoint(0, 0), QPoint(866, 0), QPoint(0, 460), QPoint(866, 460)})
        EXPECT_LT(qAlpha(image.pixel(corner)), 64);
    // The exact centre of the 867 x 461 picture, which has to be fully opaque.
    EXPECT_EQ(qAlpha(image.pixel(433, 230)), 255);
    int opaque = 0;
    QSet<QRgb> colours;
    // Looking at one pixel in three both ways gives 289 x 154 = 44506 samples. The bound below
    // works out as 289 * 153 * 8 / 10 = 35373, so roughly four fifths of the picture must be
    // opaque.
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            if (qAlpha(image.pixel(x, y)) == 255) {
                ++opaque;
                colours.insert(image.pixel(x, y));
            }
    EXPECT_GT(opaque, (867 / 3) * (461 / 3) * 8 / 10);
    EXPECT_GT(colours.size(), 200);  // a drawn picture, not a flat fill

    // Listed in sorted order to match the sorted keys, so a missing member fails as well as an
    // extra one.
    const QStringList members = {"caption", "class", "enabled", "height", "name", "visible", "width", "x", "y"};
    QStringList classes;
    QHash<QString, QJsonObject> byName;
    for (const QJsonValue& value : preview.tree) {
        const QJsonObject object = value.toObject();
        QStringList keys = object.keys();
        keys.sort();
        EXPECT_EQ(keys, members);
        classes << object["class"].toString();
        // If two components had the same name, the later one would replace the earlier here, while
        // the class list keeps both.
        byName.insert(object["name"].toString(), object);
    }
    for (const char* cls : {"TMainForm", "TuImage", "TuTreeView", "TuIDEdit", "TuPWEdit", "TuStartBtton",
                            "TuCloseButton", "TuMinimizeButton", "TuConfigButton", "TuRegisterButton",
                            "TuChangePassButton", "TLoginExchange", "TuPhoneBtn", "TuInfLable", "TuCurProgressBar",
                            "TuAllProgressBar", "TuResolutionCombobox", "TuResolutionButton", "TuURLButton",
                            "TuWebBrowser"})
        EXPECT_TRUE(classes.contains(QString::fromLatin1(cls))) << cls;
    // The form leads the list, so the order of the tree matters and not only its contents.
    EXPECT_EQ(classes.first(), QStringLiteral("TMainForm"));

    // A name the tree lacks gives an empty object, whose caption reads as an empty string and
    // whose numbers read as 0. The values expected below therefore also prove that the button is
    // listed.
    const QJsonObject start = byName.value(QStringLiteral("StartButton"));
    EXPECT_EQ(start["caption"].toString(), QStringLiteral("开始游戏"));
    EXPECT_EQ(start["x"].toInt(), 680);
    EXPECT_EQ(start["width"].toInt(), 153);
    EXPECT_FALSE(start["enabled"].toBool());  // waits for the controller
    const QJsonObject background = byName.value(QStringLiteral("Background"));
    EXPECT_TRUE(background["visible"].toBool());  // drawn on the layer
    EXPECT_EQ(byName.value(QStringLiteral("StatusLabel"))["caption"].toString(), QString());
}

TEST(SkinPreview, CompiledBlockShowsTheSameAsItsText) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const Preview fromText = runPreview(kDemoText, dir, QStringLiteral("text"));
    const Preview fromBlock = runPreview(kDemoBlock, dir, QStringLiteral("block"));
    ASSERT_EQ(fromBlock.exitCode, 0) << fromBlock.errors.toStdString();
    // Compares whole arrays, so the order of the components counts as well as their values. The
    // image check below goes by size and pixel content.
    EXPECT_EQ(fromBlock.tree, fromText.tree);
    EXPECT_EQ(fromBlock.image, fromText.image);
}

TEST(SkinPreview, UnreadableInputFailsWithBadInput) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile junk(dir.filePath(QStringLiteral("junk.block")));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    // 300 equal bytes, so the file exists and is not empty, and the failure has to come from
    // reading its content.
    junk.write(QByteArray(300, '\x11'));
    junk.close();
    // 1 is an exit code from the tool itself; a run that hung or never started would show -1.
    EXPECT_EQ(runPreview(junk.fileName(), dir, QStringLiteral("junk")).exitCode, 1);
}
