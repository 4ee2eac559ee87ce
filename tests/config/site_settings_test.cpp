// Site settings: defaults, INI overrides, the environment's file, validation, sections and the code page.
#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>

#include "common/ansi.h"
#include "config/site_settings.h"

using namespace oru::config;

namespace {

// Names a settings file through the environment for as long as the object lives. The destructor
// removes the variable and does not bring back an earlier value, so two of these must not overlap
// in one test.
class ConfEnv {
public:
    explicit ConfEnv(const QString& path) { qputenv("ORU_LAUNCHER_CONF", path.toLocal8Bit()); }
    ~ConfEnv() { qunsetenv("ORU_LAUNCHER_CONF"); }
};

}  // namespace

// Gives each test an empty folder of its own for settings files.
class SiteSettingsTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // A variable inherited from the shell would make load() read a file the test did not
        // write.
        qunsetenv("ORU_LAUNCHER_CONF");
    }
    // Writes the bytes as they are, with no line-end translation, and returns the full path. The
    // file is closed when f goes out of scope, so the text is on disk before the caller reads it.
    // Writing the same name again replaces the old content.
    QString write(const QString& name, const QByteArray& text) {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
        return path;
    }
    QTemporaryDir dir;
};

TEST_F(SiteSettingsTest, DefaultsHaveTheRequiredForms) {
    const SiteSettings s = SiteSettings::defaults();
    // The patterns are anchored at both ends, so they check the length as well as the characters.
    const QRegularExpression alnum64(QStringLiteral("^[A-Za-z0-9]{64}$"));
    const QRegularExpression alnum16(QStringLiteral("^[A-Za-z0-9]{16}$"));
    const QRegularExpression hexGroups(QStringLiteral("^[0-9A-F]+(-[0-9A-F]+)*$"));
    EXPECT_TRUE(s.accountBaseUrl.startsWith(QStringLiteral("http")));
    EXPECT_TRUE(alnum64.match(s.accountSignKey).hasMatch());
    EXPECT_TRUE(alnum16.match(s.directoryApiKey).hasMatch());
    EXPECT_EQ(s.outerPassword, QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64"));
    EXPECT_EQ(s.innerPassword, QStringLiteral("C4D9E5A2-1B7F-4E08-B3C6-5A2D8F9E1C07"));
    EXPECT_EQ(s.skinPassword, QStringLiteral("9F3B6C1E-8D24-4A7F-B05E-6C1A3D8F2B49"));
    EXPECT_EQ(s.launchPassword.size(), 73);
    EXPECT_EQ(s.settingsPassword.size(), 219);
    EXPECT_TRUE(hexGroups.match(s.settingsPassword).hasMatch());
    EXPECT_EQ(s.gateAlphabet.size(), 64);
    EXPECT_FALSE(s.gateAlphabet.contains(u'='));
    // The set drops repeats, so a size of 64 proves that no character occurs twice. Together with
    // the length check above, each character then stands for exactly one position.
    EXPECT_EQ(QSet<QChar>(s.gateAlphabet.begin(), s.gateAlphabet.end()).size(), 64);
    EXPECT_EQ(s.gateDefaultPassword.size(), 23);
    EXPECT_EQ(s.envMarker, QStringLiteral("Hx2bQw7k"));
    EXPECT_EQ(s.envKey, QStringLiteral("9Rt5ZpLc3D"));
    EXPECT_EQ(s.ansiCodepage, QStringLiteral("CP936"));
    EXPECT_TRUE(s.exeRunner.isEmpty());
}

TEST_F(SiteSettingsTest, LauncherFolderFileOverridesAndTheNamedFileWins) {
    write("oru-launcher.conf",
          "; operator settings\n"
          "[account]\n"
          "base_url = http://127.0.0.1:9000\n"
          "[directory]\n"
          "api_key = AAAABBBBCCCCDDDD\n"
          "[platform]\n"
          "exe_runner = /usr/bin/wine64\n");
    // The named file repeats api_key with another value and leaves base_url and exe_runner out, so
    // both overriding and falling through can be seen. It also mixes lines with and without spaces
    // round the equals sign, and one quoted value.
    const QString named = write("named.conf",
                                "[directory]\n"
                                "api_key=ZZZZYYYYXXXXWWWW\n"
                                "[update]\n"
                                "album_origin = \"http://127.0.0.1:9001\"\n"
                                "unpack_max_ratio = 50\n"
                                "unpack_max_total_mib = 0\n");
    QStringList warnings;
    // Loaded before the variable is set, so only the defaults and the launcher folder's file take
    // part.
    SiteSettings local = SiteSettings::load(dir.path(), &warnings);
    EXPECT_EQ(local.accountBaseUrl, QStringLiteral("http://127.0.0.1:9000"));
    EXPECT_EQ(local.directoryApiKey, QStringLiteral("AAAABBBBCCCCDDDD"));
    EXPECT_EQ(local.exeRunner, QStringLiteral("/usr/bin/wine64"));
    EXPECT_TRUE(warnings.isEmpty()) << warnings.join('\n').toStdString();

    // From here to the end of the test load() also reads the named file, on top of the folder's
    // one.
    ConfEnv env(named);
    const SiteSettings both = SiteSettings::load(dir.path(), &warnings);
    // Only the folder's file sets this key, so naming a second file adds to the first and does not
    // replace it as a whole.
    EXPECT_EQ(both.accountBaseUrl, QStringLiteral("http://127.0.0.1:9000"));
    EXPECT_EQ(both.directoryApiKey, QStringLiteral("ZZZZYYYYXXXXWWWW"));
    EXPECT_EQ(both.albumOrigin, QStringLiteral("http://127.0.0.1:9001"));
    EXPECT_EQ(both.unpackMaxRatio, QStringLiteral("50"));
    // Limits are kept as text, and "0" is an accepted value, not a missing one.
    EXPECT_EQ(both.unpackMaxTotalMiB, QStringLiteral("0"));
    // Neither file mentions this key, so the default shows through.
    EXPECT_EQ(both.skinPassword, SiteSettings::defaults().skinPassword);
}

TEST_F(SiteSettingsTest, WrongLengthValuesKeepTheDefaultWithAWarning) {
    const SiteSettings defaults = SiteSettings::defaults();
    // Each case pairs a small file with the one member it tries to change, so a single loop can
    // check fields of different sections. Not every case is about length: the first alphabet has
    // 64 characters but contains '=', the second has 64 but repeats A and lacks B, and others fail
    // on the URL scheme, a sign, an exponent or an unknown code page.
    const struct {
        const char* line;
        QString SiteSettings::*member;
    } cases[] = {
        {"[gate]\nalphabet = ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+=\n",
         &SiteSettings::gateAlphabet},
        {"[gate]\nalphabet = AACDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/\n",
         &SiteSettings::gateAlphabet},
        {"[gate]\nalphabet = ABC\n", &SiteSettings::gateAlphabet},
        {"[gate]\ndefault_password = tooshort\n", &SiteSettings::gateDefaultPassword},
        {"[gate]\ntoken_password = QUJD\n", &SiteSettings::gateTokenPassword},
        {"[account]\nsign_key = abc\n", &SiteSettings::accountSignKey},
        {"[account]\nbase_url = ftp://127.0.0.1\n", &SiteSettings::accountBaseUrl},
        {"[directory]\napi_key = 0123456789abcdef!\n", &SiteSettings::directoryApiKey},
        {"[codec]\nsettings_password = 0123-ABCD\n", &SiteSettings::settingsPassword},
        {"[codec]\nouter_password = 7E2A91F0\n", &SiteSettings::outerPassword},
        {"[env]\nmarker = Hx2b\n", &SiteSettings::envMarker},
        {"[platform]\nansi_codepage = NOT-A-CODEPAGE\n", &SiteSettings::ansiCodepage},
        {"[update]\nunpack_max_ratio = -5\n", &SiteSettings::unpackMaxRatio},
        {"[update]\nunpack_max_total_mib = 1e3\n", &SiteSettings::unpackMaxTotalMiB},
        {"[update]\nunpack_max_total_mib = 1234567890123\n", &SiteSettings::unpackMaxTotalMiB},
    };
    for (const auto& c : cases) {
        // Settings and warnings start afresh for each case, so the count of one below belongs to
        // this line alone.
        SiteSettings s = defaults;
        QStringList warnings;
        s.applyFile(write("bad.conf", c.line), &warnings);
        EXPECT_EQ(s.*c.member, defaults.*c.member) << c.line;
        // Stops here if there is no warning, because first() on an empty list is not allowed.
        ASSERT_EQ(warnings.size(), 1) << c.line;
        EXPECT_TRUE(warnings.first().contains(QStringLiteral("must be"))) << warnings.first().toStdString();
    }
    // A good alphabet is taken.
    SiteSettings s = defaults;
    // The warnings list may be left out.
    s.applyFile(
        write("good.conf", "[gate]\nalphabet = ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/\n"));
    EXPECT_EQ(s.gateAlphabet, QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/"));
}

TEST_F(SiteSettingsTest, UnknownKeysAndMalformedFilesNeverStopLoading) {
    const SiteSettings defaults = SiteSettings::defaults();
    SiteSettings s = defaults;
    QStringList warnings;
    s.applyFile(write("messy.conf",
                      "\xEF\xBB\xBF[account\n"
                      "base_url = http://127.0.0.1:1\n"
                      "garbage line without equals\n"
                      "[nosuch]\nkey = 1\n"
                      "[env]\n= novalue\nkey = 0123456789\n"
                      "\x00\xff\xfe binary"),
                &warnings);
    EXPECT_EQ(s.accountBaseUrl, defaults.accountBaseUrl);  // its section line was malformed
    // The line with an empty name just before it is skipped without losing the [env] section, so
    // this key still counts.
    EXPECT_EQ(s.envKey, QStringLiteral("0123456789"));
    // A lower bound only: the test does not fix how many warnings the malformed lines make
    // together.
    EXPECT_GE(warnings.size(), 4);

    // Applying a file that does not exist leaves the values taken earlier in place.
    s.applyFile(dir.filePath("does-not-exist.conf"), &warnings);
    EXPECT_EQ(s.envKey, QStringLiteral("0123456789"));

    // A variable pointing to a missing file does not stop load() either; the defaults remain.
    ConfEnv env(dir.filePath("also-missing.conf"));
    const SiteSettings loaded = SiteSettings::load(dir.path());
    EXPECT_EQ(loaded.accountSignKey, defaults.accountSignKey);
}

// The file mixes CRLF and LF endings, and the carriage return must not end up in a value. Spaces
// are dropped round lines, names and values and inside the section brackets, and section and key
// names match in any letter case.
TEST_F(SiteSettingsTest, LinesAreTrimmedNamesFoldedAndWarningsNumberEveryLine) {
    SiteSettings s = SiteSettings::defaults();
    QStringList warnings;
    s.applyFile(write("forms.conf",
                      "; a comment\r\n"
                      "\r\n"
                      "  [ Env ]  \r\n"
                      "  MARKER =  \"Qw7kHx2b\"  \r\n"
                      "Key=\"9Rt5ZpLc3\r\n"
                      "[UPDATE]\n"
                      "# another comment\n"
                      "Album_Origin = http://127.0.0.1:9001\n"
                      "stray\n"
                      "[update]\n"
                      "no_such_key = 1\n"),
                &warnings);
    EXPECT_EQ(s.envMarker, QStringLiteral("Qw7kHx2b"));  // a pair of quotes is dropped
    EXPECT_EQ(s.envKey, QStringLiteral("\"9Rt5ZpLc3"));  // a lone quote is part of the value
    EXPECT_EQ(s.albumOrigin, QStringLiteral("http://127.0.0.1:9001"));
    // Exactly two: comments, blank lines and a section opened a second time are not worth a
    // warning. Comments and blank lines still count as lines, which puts "stray" at 9 and
    // no_such_key at 11.
    ASSERT_EQ(warnings.size(), 2) << warnings.join(u'|').toStdString();
    EXPECT_TRUE(warnings[0].endsWith(QStringLiteral(":9: not a key = value line, ignored")))
        << warnings[0].toStdString();
    EXPECT_TRUE(warnings[1].endsWith(QStringLiteral(":11: unknown key [update] no_such_key, ignored")))
        << warnings[1].toStdString();
}

TEST_F(SiteSettingsTest, SectionsCarryTheLoadedValuesAndTheCodePageIsAppliedOnce) {
    const ConfEnv env(write("named.conf",
                            "[platform]\nansi_codepage = CP1252\nexe_runner = wine\n"
                            "[env]\nmarker = Mk3bQw7k\n"));
    // With an empty launcher folder name, the file named by the environment is still read.
    const SiteSettings s = SiteSettings::load(QString());
    EXPECT_EQ(s.platform().exeRunner, QStringLiteral("wine"));
    EXPECT_EQ(s.env().envMarker, QStringLiteral("Mk3bQw7k"));
    // The section is filled from the merged settings, so a key the file leaves out carries its
    // default.
    EXPECT_EQ(s.env().envKey, SiteSettings::defaults().envKey);
    // The code page is shared by the whole process, so this relies on earlier tests having left
    // CP936 in force.
    EXPECT_EQ(oru::common::ansiCodePage(), QByteArray("CP936")) << "loading alone changes nothing process-wide";

    EXPECT_TRUE(UseAnsiCodePage(s.platform()));
    EXPECT_EQ(oru::common::ansiCodePage(), QByteArray("CP1252"));
    PlatformSettings unknown = s.platform();
    unknown.ansiCodepage = QStringLiteral("NOT-A-CODEPAGE");
    // A refused name leaves the code page applied before it, not the default.
    EXPECT_FALSE(UseAnsiCodePage(unknown));
    EXPECT_EQ(oru::common::ansiCodePage(), QByteArray("CP1252"));
    // Puts the default back, since tests run later in this process would otherwise work with
    // CP1252.
    EXPECT_TRUE(UseAnsiCodePage(SiteSettings::defaults().platform()));
    EXPECT_EQ(oru::common::ansiCodePage(), QByteArray("CP936"));
}
