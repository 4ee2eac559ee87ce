// Drives the real oru-pack binary: build then inspect, extraction, input errors and usage.
#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>

#include "common/ansi.h"
#include "config/launcher_file.h"

namespace {

// An exit code of -1 with empty streams is the result for a process that did not start, did not
// end in time or crashed. The tests expect 0, 1 or 2, so none of them can take such a run for a
// pass.
struct PackRun {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

PackRun runPack(const QStringList& args) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child inherits the rest of the environment, but a value of this variable in the shell
    // that runs the tests must not reach it.
    env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORU_BIN_DIR "/oru-pack"), args);
    PackRun run;
    if (!process.waitForFinished(30000)) {
        // After the kill, the second wait gives the process time to end and be collected before
        // the QProcess is destroyed.
        process.kill();
        process.waitForFinished(5000);
        return run;
    }
    // exitCode() means something only after a normal exit, so a crash is mapped to -1.
    run.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    run.out = process.readAllStandardOutput();
    run.err = process.readAllStandardError();
    return run;
}

// Holds 22 members, among them a negative number, Chinese text and escaped characters. In this raw
// string the backslashes belong to the JSON, so sSdkAppKey decodes to text with plain quotes and a
// single backslash.
const char* const kFullConfig = R"({
  "sReserved": "reserved text",
  "sTitle": "奥鲁传奇·怀旧服",
  "ServerListURL": "http://127.0.0.1:8080/gsl/main/list.json",
  "ServerListURL2": "http://127.0.0.1:8080/backup2.json",
  "ServerListURL3": "local",
  "sAppName": "奥鲁登录器",
  "sHomePage": "http://127.0.0.1/home",
  "sConfigAddress": "http://127.0.0.1/config",
  "sGameAddress": "http://127.0.0.1/modlist",
  "sSignKey": "sign-key-0123456789",
  "nGMNum": -3,
  "nGMChannel": 1007,
  "sPlatform": "pc",
  "sCpGameId": "cp42",
  "sSubject": "主题",
  "sGameId": "game9",
  "sAgentId": "agent7",
  "sPlaceId": "place5",
  "sPromoteId": "promote1",
  "sSdkAppId": "sdk-app-id",
  "sSdkAppKey": "sdk-app-key \"quoted\" \\ slash",
  "sSdkChannel": "sdk-channel"
})";

class OruPackTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QFile::exists(QStringLiteral(ORU_BIN_DIR "/oru-pack")));
        // Set before a test body calls LoadExeInfo in this process, where a Chinese title has to
        // come back intact.
        oru::common::setAnsiCodePage("CP936");
        // The literal is split because E is a hex digit and would be read as part of the \x7f
        // escape. The length of 4 leaves out the terminating zero, so the image has 4 + 5000 =
        // 5004 bytes, the number the size checks build on.
        image = write("image", QByteArray("\x7f"
                                          "ELF",
                                          4) +
                                   QByteArray(5000, '\x42'));
        // Owner rwx, group r-x and nothing for others is unlike what a newly created file gets by
        // default, so equal permissions on the built file show that they were taken from the
        // image.
        QFile::setPermissions(image, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                         QFileDevice::ReadGroup | QFileDevice::ExeGroup);
    }
    // Returns the path so that a call can stand inside an argument list. The file is closed on
    // return, before oru-pack starts, and a second call with the same name replaces the contents.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(bytes);
        return path;
    }
    // A file that cannot be opened reads as empty, which fails the comparisons with the non-empty
    // payloads.
    static QByteArray read(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    QTemporaryDir dir;
    QString image;
};

}  // namespace

TEST_F(OruPackTest, BuildThenInspectGivesBackEveryField) {
    const QString config = write("config.json", kFullConfig);
    // Each payload has its own size and fill byte, so swapped or shifted parts show up in the
    // sizes as well as in the extracted contents.
    const QByteArray skin(777, 's'), pkg32(1234, '3'), pkg64(4321, '6');
    const QString out = dir.filePath("launcher");
    const PackRun build = runPack({"build", "--image", image, "--config", config, "--skin", write("skin.bin", skin),
                                   "--pkg32", write("p32.zip", pkg32), "--pkg64", write("p64.zip", pkg64), "-o", out});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    EXPECT_EQ(QFileInfo(out).permissions(), QFileInfo(image).permissions());
    // The sum is 13700 bytes. The 2348 and 16 do not depend on the config or the payloads: the
    // minimal build below has them too.
    EXPECT_EQ(QFileInfo(out).size(), 5004 + 777 + 2348 + 1234 + 4321 + 16);

    const PackRun inspect = runPack({"inspect", out, "--extract-skin", dir.filePath("skin.out"), "--extract-pkg32",
                                     dir.filePath("p32.out"), "--extract-pkg64", dir.filePath("p64.out")});
    ASSERT_EQ(inspect.exitCode, 0) << inspect.err.toStdString();
    QJsonParseError parseError;
    const QJsonObject top = QJsonDocument::fromJson(inspect.out, &parseError).object();
    ASSERT_EQ(parseError.error, QJsonParseError::NoError) << inspect.out.toStdString();
    const QJsonObject given = QJsonDocument::fromJson(kFullConfig).object();
    const QJsonObject record = top.value("record").toObject();
    // The 22 members of the config plus nSkinOffset and nSkinSize, which the build fills in.
    EXPECT_EQ(record.size(), 24);
    for (auto it = given.begin(); it != given.end(); ++it)
        EXPECT_EQ(record.value(it.key()), it.value()) << it.key().toStdString();
    // The skin begins right behind the 5004-byte image.
    EXPECT_EQ(record.value("nSkinOffset").toInt(), 5004);
    EXPECT_EQ(record.value("nSkinSize").toInt(), 777);
    const QJsonObject trailer = top.value("trailer").toObject();
    // FileSize is the size of the image alone, not of the 13700-byte result.
    EXPECT_EQ(trailer.value("FileSize").toInt(), 5004);
    EXPECT_EQ(trailer.value("Package32Size").toInt(), 1234);
    EXPECT_EQ(trailer.value("Package64Size").toInt(), 4321);
    EXPECT_EQ(trailer.value("Flag").toInt(), 99999999);
    // The default of -1 keeps an absent member from passing as 0.
    EXPECT_EQ(top.value("tailLength").toInt(-1), 0);
    EXPECT_EQ(read(dir.filePath("skin.out")), skin);
    EXPECT_EQ(read(dir.filePath("p32.out")), pkg32);
    EXPECT_EQ(read(dir.filePath("p64.out")), pkg64);

    // The launcher's own reader sees the same record.
    oru::config::TExecutableStructure loaded;
    ASSERT_TRUE(oru::config::LoadExeInfo(out, oru::config::SiteSettings::defaults(), &loaded));
    EXPECT_EQ(loaded.sTitle, QStringLiteral("奥鲁传奇·怀旧服"));
    EXPECT_EQ(loaded.nGMChannel, 1007);
}

TEST_F(OruPackTest, MinimalBuildHasNoSkinAndNoPackages) {
    const QString out = dir.filePath("plain");
    const PackRun build =
        runPack({"build", "--image", image, "--config", write("c.json", R"({"sTitle":"t"})"), "-o", out});
    ASSERT_EQ(build.exitCode, 0) << build.err.toStdString();
    // 5004 + 2348 + 16 = 7368 bytes: without skin and packages nothing takes their place.
    EXPECT_EQ(QFileInfo(out).size(), 5004 + 2348 + 16);
    const PackRun inspect = runPack({"inspect", out});
    ASSERT_EQ(inspect.exitCode, 0);
    const QJsonObject top = QJsonDocument::fromJson(inspect.out).object();
    EXPECT_EQ(top["record"].toObject()["nSkinSize"].toInt(-1), 0);
    EXPECT_EQ(top["trailer"].toObject()["Package32Size"].toInt(-1), 0);
}

TEST_F(OruPackTest, BadConfigNamesTheMemberAndWritesNothing) {
    const struct {
        const char* json;
        const char* member;
    } cases[] = {
        {R"({"sAppName": "一二三四五六七八九十一"})", "sAppName"},  // 22 bytes in a 20-byte field
        {R"({"sTitle": "x", "sNoSuchField": "y"})", "sNoSuchField"},
        {R"({"sPlatform": "😀"})", "sPlatform"},
        {R"({"nSkinSize": 5})", "nSkinSize"},
        {R"({"nSkinOffset": 5})", "nSkinOffset"},
        {R"({"nGMChannel": "12"})", "nGMChannel"},
        {R"({"nGMNum": 1.5})", "nGMNum"},
        {R"({"nGMNum": 3000000000})", "nGMNum"},
        {R"({"sTitle": 5})", "sTitle"},
    };
    // Some cases fail on the value: eleven Chinese characters take two bytes each in CP936, the
    // emoji has no CP936 code, and 3000000000 is above the 32-bit maximum of 2147483647. The skin
    // members are refused although their values are plain integers.
    for (const auto& c : cases) {
        const QString out = dir.filePath("never");
        const PackRun run = runPack({"build", "--image", image, "--config", write("bad.json", c.json), "-o", out});
        EXPECT_EQ(run.exitCode, 1) << c.json;
        EXPECT_TRUE(run.err.contains(c.member)) << c.json << " -> " << run.err.toStdString();
        // The cases share one output path, so a file left by one of them would also fail those
        // after it.
        EXPECT_FALSE(QFile::exists(out)) << c.json;
    }
    // An array is valid JSON, but a config has to be an object.
    const PackRun notJson = runPack({"build", "--image", image, "--config", write("x.json", "[1,2]"), "-o", "x"});
    EXPECT_EQ(notJson.exitCode, 1);
    const PackRun noImage =
        runPack({"build", "--image", dir.filePath("none"), "--config", write("c.json", "{}"), "-o", dir.filePath("o")});
    EXPECT_EQ(noImage.exitCode, 1);
    EXPECT_FALSE(QFile::exists(dir.filePath("o")));
}

TEST_F(OruPackTest, InspectRefusesFilesWithoutTheTrailerFlag) {
    const PackRun run = runPack({"inspect", image});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_TRUE(run.err.contains("99999999")) << run.err.toStdString();
    EXPECT_TRUE(run.out.isEmpty());
    EXPECT_EQ(runPack({"inspect", dir.filePath("missing")}).exitCode, 1);
    // Three bytes are too few for a trailer; this must end in the ordinary error exit, not in a
    // crash, which would give -1.
    EXPECT_EQ(runPack({"inspect", write("tiny", "abc")}).exitCode, 1);
}

TEST_F(OruPackTest, UsageErrorsExitWithTwoAndHelpWithZero) {
    // No c.json is created here, so exit code 2 instead of 1 also shows that the arguments are
    // judged before the files are opened.
    const QStringList usageErrors[] = {
        {},
        {"frobnicate"},
        {"build", "--image", image},
        {"build", "--image", image, "--config", "c.json", "-o"},
        {"build", "--image", image, "--config", "c.json", "-o", "x", "--colour", "red"},
        {"inspect"},
        {"inspect", "a", "b"},
        {"inspect", "a", "--extract-all", "x"},
    };
    for (const QStringList& args : usageErrors) {
        const PackRun run = runPack(args);
        EXPECT_EQ(run.exitCode, 2) << args.join(' ').toStdString();
        EXPECT_TRUE(run.err.contains("Usage")) << args.join(' ').toStdString();
    }
    // Requested help goes to stdout, while the usage text after an error goes to stderr.
    const PackRun help = runPack({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("oru-pack build --image IMAGE --config CONFIG.json"));
    EXPECT_TRUE(help.out.contains("oru-pack inspect FILE"));
    // Help wins over the missing required options of build.
    EXPECT_EQ(runPack({"build", "--help"}).exitCode, 0);
}
