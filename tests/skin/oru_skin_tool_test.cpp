// The oru-skin program as operators run it: compile, decompile (also from a packed launcher), exit codes.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include "config/site_settings.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"

using namespace oru::ui;

namespace {

// The exit code stays -1 unless the program ends normally, so a crash or timeout cannot be
// mistaken for the expected codes 0, 1 and 2.
struct RunResult {
    int exitCode = -1;
    QByteArray out;
    QByteArray err;
};

// Arguments go to the program as a list, with no shell in between, so paths need no quoting.
RunResult run(const QString& program, const QStringList& args, const QString& confFile = QString()) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The variable is dropped first, so a setting in the environment of whoever runs the tests
    // cannot change the skin password. It comes back only when a test passes its own file.
    env.remove("ORU_LAUNCHER_CONF");
    if (!confFile.isEmpty())
        env.insert("ORU_LAUNCHER_CONF", confFile);
    process.setProcessEnvironment(env);
    process.start(program, args);
    RunResult result;
    // False comes back after 30 seconds and also when the program could not start. Both record a
    // test failure and return the default result.
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Waiting after the kill lets the process end before its object is destroyed.
        process.waitForFinished(5000);
        ADD_FAILURE() << "timed out: " << program.toStdString();
        return result;
    }
    // The exit code has a meaning only after a normal exit; a crash is mapped to -1.
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.out = process.readAllStandardOutput();
    result.err = process.readAllStandardError();
    return result;
}

RunResult skinTool(const QStringList& args, const QString& confFile = QString()) {
    return run(QStringLiteral(ORU_BIN_DIR "/oru-skin"), args, confFile);
}

// A missing file reads as empty, so a test that compares two files should first check that one of
// them has content.
QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// ASSERT works here because the function returns void, but it leaves only this function; the
// calling test goes on. The file is closed on return, so a program started afterwards sees all the
// bytes.
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The framework builds a new fixture for each test, so each has its own directory, removed with
// its contents at the end, and file names can repeat between tests.
class OruSkinTool : public ::testing::Test {
protected:
    void SetUp() override {
        // A fatal failure in SetUp keeps the test body from running.
        ASSERT_TRUE(m_dir.isValid());
        m_sample = QStringLiteral(ORU_SOURCE_DIR "/tests/skin/data/sample_skin.txt");
    }
    QString path(const QString& name) const { return m_dir.filePath(name); }

    QTemporaryDir m_dir;
    QString m_sample;
};

}  // namespace

// The chain is sample, a.block, b.txt, b.block, c.txt. The blocks can match only if the tool
// derives the same IV from the same content; a random IV would make them differ on each run.
TEST_F(OruSkinTool, CompileDecompileCompileIsByteIdentical) {
    RunResult r = skinTool({"compile", m_sample, "-o", path("a.block")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = skinTool({"decompile", path("a.block"), "-o", path("b.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = skinTool({"compile", path("b.txt"), "-o", path("b.block")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    r = skinTool({"decompile", path("b.block"), "-o", path("c.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();

    const QByteArray block = readFile(path("a.block"));
    // Two missing files would also compare as equal, so the block must have content first.
    EXPECT_FALSE(block.isEmpty());
    EXPECT_EQ(block, readFile(path("b.block")));
    // The second text is the first one's counterpart, not the sample, whose layout may differ from
    // what the tool writes.
    EXPECT_EQ(readFile(path("b.txt")), readFile(path("c.txt")));

    // The block holds the sample under the skin password of the site settings.
    SkinReadReport report;
    const SkinComponent root = loadSkinBlock(block, oru::config::SiteSettings::defaults().skinPassword, nullptr, &report);
    EXPECT_TRUE(report.complete) << report.error.toStdString();
    EXPECT_EQ(root, parseSkinText(readFile(m_sample)).value_or(SkinComponent()));
}

TEST_F(OruSkinTool, PlainStreamAndStdout) {
    RunResult r = skinTool({"compile", m_sample, "--plain", "-o", path("a.stream")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(readFile(path("a.stream")).startsWith("TPF0"));
    r = skinTool({"decompile", path("a.stream"), "-o", "-"});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_TRUE(r.out.startsWith("object MainForm: TMainForm\n"));
    EXPECT_EQ(parseSkinText(r.out), parseSkinText(readFile(m_sample)));
}

TEST_F(OruSkinTool, DecompilesTheSkinOfAPackedLauncher) {
    ASSERT_EQ(skinTool({"compile", m_sample, "-o", path("a.block")}).exitCode, 0);
    // The text of the bare block is the baseline for the text taken from the launcher below.
    ASSERT_EQ(skinTool({"decompile", path("a.block"), "-o", path("a.txt")}).exitCode, 0);
    // The literal is split because a hexadecimal escape takes in all the hex digits that follow
    // it, and the E of ELF is one. The rest is filler, as the image is never run.
    writeFile(path("image"), QByteArray("\x7f" "ELF") + QByteArray(5000, '\xcc'));
    writeFile(path("config.json"), R"({"sTitle": "Demo", "sAppName": "demo"})");
    const RunResult packed = run(QStringLiteral(ORU_BIN_DIR "/oru-pack"),
                                 {"build", "--image", path("image"), "--config", path("config.json"), "--skin",
                                  path("a.block"), "-o", path("launcher")});
    ASSERT_EQ(packed.exitCode, 0) << packed.err.toStdString();

    const RunResult r = skinTool({"decompile", path("launcher"), "-o", path("launcher.txt")});
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    EXPECT_EQ(readFile(path("launcher.txt")), readFile(path("a.txt")));
}

TEST_F(OruSkinTool, TheSkinPasswordComesFromTheSiteSettings) {
    writeFile(path("other.conf"), "[codec]\nskin_password=11111111-2222-3333-4444-555555555555\n");
    RunResult r = skinTool({"compile", m_sample, "-o", path("a.block")}, path("other.conf"));
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    // The same settings file opens the block, which shows that the failure below comes from the
    // password and not from the block.
    r = skinTool({"decompile", path("a.block"), "-o", path("a.txt")}, path("other.conf"));
    EXPECT_EQ(r.exitCode, 0) << r.err.toStdString();
    // With the default password the block does not open, and nothing is written.
    r = skinTool({"decompile", path("a.block"), "-o", path("b.txt")});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(r.err.contains("wrong skin password")) << r.err.toStdString();
    EXPECT_FALSE(QFile::exists(path("b.txt")));
}

// Exit code 2 means the command line is wrong and 1 means the input could not be processed, so
// scripts can tell the two apart.
TEST_F(OruSkinTool, ExitCodesAndMessages) {
    writeFile(path("bad.txt"), "object F: TForm\n  Left = 12x\nend\n");
    writeFile(path("garbage.block"), QByteArray(300, '\x42'));
    // 18 bytes: the signature (4), the length and class TForm (6), the length and name F (2), the
    // length and property name Left (5), and one byte where its value starts. The stream then
    // stops with no end markers.
    writeFile(path("damaged.stream"), QByteArray("TPF0\x05TForm\x01" "F\x04Left\x30", 18));
    struct Case {
        const char* label;
        QStringList args;
        int exitCode;
        const char* stderrHas;
    };
    // In "bad.txt:2:12" the line and column count from 1: in "  Left = 12x" the x is the twelfth
    // character.
    const std::vector<Case> cases = {
        {"no command", {}, 2, "usage"},
        {"unknown command", {"frobnicate"}, 2, "unknown command frobnicate"},
        {"no output", {"compile", m_sample}, 2, "-o OUTPUT is required"},
        {"option without value", {"compile", m_sample, "-o"}, 2, "-o needs a file name"},
        {"unknown option", {"decompile", "x", "--bogus", "-o", "y"}, 2, "unknown option --bogus"},
        {"two inputs", {"compile", m_sample, m_sample, "-o", path("x")}, 2, "expected one input file"},
        {"missing input", {"compile", path("missing.txt"), "-o", path("x")}, 1, "cannot read"},
        {"syntax error", {"compile", path("bad.txt"), "-o", path("x")}, 1, "bad.txt:2:12: bad number"},
        {"not a skin", {"decompile", path("garbage.block"), "-o", path("x")}, 1, "cannot decrypt"},
        {"damaged stream", {"decompile", path("damaged.stream"), "-o", path("x")}, 1, "damaged form stream"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        const RunResult r = skinTool(c.args);
        EXPECT_EQ(r.exitCode, c.exitCode);
        EXPECT_TRUE(r.err.contains(c.stderrHas)) << r.err.toStdString();
        // The cases share this output name, so it must stay absent throughout: a failed run leaves
        // no output file behind.
        EXPECT_FALSE(QFile::exists(path("x")));
    }
    RunResult help = skinTool({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("compile SKIN.txt -o SKIN.block")) << help.out.toStdString();
    EXPECT_TRUE(help.out.contains("decompile SKIN.block|LAUNCHER")) << help.out.toStdString();
    // Help takes precedence over the checks for an input file and -o, which are both absent here.
    help = skinTool({"decompile", "--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_TRUE(help.out.contains("usage: oru-skin decompile")) << help.out.toStdString();
}
