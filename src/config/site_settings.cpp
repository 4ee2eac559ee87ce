// Site settings: compiled-in defaults and INI overrides.
#include "config/site_settings.h"

#include <QDir>
#include <QFile>
#include <bitset>
#include <cstdio>
#include <functional>

#include "common/ansi.h"

namespace oru::config {

namespace {

// The range test is needed because isLetterOrNumber also accepts letters and digits of other
// scripts. An empty string passes, so the table pairs this check with a length.
bool isLettersAndDigits(const QString& v) {
    for (QChar c : v)
        if (!(c.unicode() < 0x80 && c.isLetterOrNumber()))
            return false;
    return true;
}

// Blanks count as printable here, and an empty string passes; callers add their own length or
// symbol rules.
bool isPrintableAscii(const QString& v) {
    for (QChar c : v)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// Hyphens may only stand between groups: "A1-0F" passes, while "-A1", "A1--0F" and "a1" fail. The
// length of a single group is not checked.
bool isUpperHexGroups(const QString& v) {
    if (v.isEmpty() || v.startsWith(u'-') || v.endsWith(u'-') || v.contains(QLatin1String("--")))
        return false;
    for (QChar c : v) {
        const char16_t u = c.unicode();
        if (!((u >= '0' && u <= '9') || (u >= 'A' && u <= 'F') || u == '-'))
            return false;
    }
    return true;
}

bool isWebOrigin(const QString& v) {
    // The sizes 7 and 8 are the lengths of the two prefixes, so at least one character must
    // follow. The scheme must be in lower case, and the rest of the address is not examined.
    return (v.startsWith(QLatin1String("http://")) && v.size() > 7) ||
           (v.startsWith(QLatin1String("https://")) && v.size() > 8);
}

// Only the character set is checked. '=' may stand anywhere and nothing is decoded; the table
// entries add the exact length.
bool isBase64Text(const QString& v) {
    for (QChar c : v) {
        const char16_t u = c.unicode();
        const bool ok = (u >= 'A' && u <= 'Z') || (u >= 'a' && u <= 'z') || (u >= '0' && u <= '9') || u == '+' ||
                        u == '/' || u == '=';
        if (!ok)
            return false;
    }
    return true;
}

bool isGateAlphabet(const QString& v) {
    if (v.size() != 64 || !isPrintableAscii(v) || v.contains(u'=') || v.contains(u' '))
        return false;
    // '#' and '!' frame the gate's packets, so they cannot be data symbols.
    if (v.contains(u'#') || v.contains(u'!'))
        return false;
    // The characters serve as bit indexes, and set() throws for an index of 128 or more, so the
    // printable ASCII test has to come first.
    std::bitset<0x80> seen;  // printable ASCII was checked above
    for (QChar c : v)
        seen.set(c.unicode());
    // With exactly 64 characters, 64 set bits mean that no symbol occurs twice; one repeated
    // symbol would leave 63.
    return seen.count() == 64;
}

// A decimal count that fits the bounds it sets (at most 12 digits).
bool isCount(const QString& v) {
    // The largest value, 999999999999, still fits a signed 64-bit integer after being multiplied
    // by 1048576, the number of bytes in a MiB.
    if (v.isEmpty() || v.size() > 12)
        return false;
    for (QChar c : v)
        if (c < u'0' || c > u'9')
            return false;
    return true;
}

// Other spellings such as "true", "yes" or "01" are refused, so readers of a switch only meet
// these two strings.
bool isSwitch(const QString& v) {
    return v == QLatin1String("0") || v == QLatin1String("1");
}

// One row describes one setting. The member pointer lets the parser check and store every setting
// with the same code, and expectation completes the "must be" part of the warning.
struct Key {
    const char* section;
    const char* name;
    QString SiteSettings::*member;
    std::function<bool(const QString&)> valid;
    const char* expectation;
};

// Section and key names must be written in lower case here, because applyFile lowers the names it
// reads before comparing them. A new setting needs a row in this table, or its line in a file is
// reported as unknown. The table is built on first use and lives until the program ends, so
// pointers to its rows stay valid.
const std::vector<Key>& keys() {
    static const std::vector<Key> table = {
        {"account", "base_url", &SiteSettings::accountBaseUrl, isWebOrigin, "an http:// or https:// address"},
        {"account", "sign_key", &SiteSettings::accountSignKey,
         [](const QString& v) { return v.size() == 64 && isLettersAndDigits(v); }, "64 ASCII letters and digits"},
        {"account", "extra_param", &SiteSettings::accountExtraParam, [](const QString&) { return true; }, ""},
        {"account", "qq_login", &SiteSettings::accountQQLogin, isSwitch, "0 or 1"},
        {"account", "wechat_login", &SiteSettings::accountWeChatLogin, isSwitch, "0 or 1"},
        {"directory", "api_key", &SiteSettings::directoryApiKey,
         [](const QString& v) { return v.size() == 16 && isLettersAndDigits(v); }, "16 ASCII letters and digits"},
        {"codec", "outer_password", &SiteSettings::outerPassword, [](const QString& v) { return v.size() == 36; },
         "36 characters"},
        {"codec", "inner_password", &SiteSettings::innerPassword, [](const QString& v) { return v.size() == 36; },
         "36 characters"},
        {"codec", "skin_password", &SiteSettings::skinPassword, [](const QString& v) { return v.size() == 36; },
         "36 characters"},
        {"codec", "launch_password", &SiteSettings::launchPassword, [](const QString& v) { return v.size() == 73; },
         "73 characters"},
        {"codec", "settings_password", &SiteSettings::settingsPassword,
         [](const QString& v) { return v.size() == 219 && isUpperHexGroups(v); },
         "219 characters of upper-case hexadecimal groups joined by hyphens"},
        {"gate", "alphabet", &SiteSettings::gateAlphabet, isGateAlphabet,
         "64 distinct printable ASCII symbols, without '=', '#', '!' and blanks"},
        {"gate", "default_password", &SiteSettings::gateDefaultPassword,
         [](const QString& v) { return v.size() == 23 && isPrintableAscii(v); }, "23 printable ASCII characters"},
        {"gate", "token_password", &SiteSettings::gateTokenPassword,
         [](const QString& v) { return v.size() == 112 && isBase64Text(v); }, "112 Base64 characters"},
        {"gate", "answer_password", &SiteSettings::gateAnswerPassword,
         [](const QString& v) { return v.size() == 60 && isBase64Text(v); }, "60 Base64 characters"},
        {"env", "marker", &SiteSettings::envMarker,
         [](const QString& v) { return v.size() == 8 && isPrintableAscii(v); }, "8 printable ASCII characters"},
        {"env", "key", &SiteSettings::envKey, [](const QString& v) { return v.size() == 10 && isPrintableAscii(v); },
         "10 printable ASCII characters"},
        {"update", "album_origin", &SiteSettings::albumOrigin, isWebOrigin, "an http:// or https:// origin"},
        {"update", "netdisk360_origin", &SiteSettings::netdisk360Origin, isWebOrigin, "an http:// or https:// origin"},
        {"update", "unpack_max_ratio", &SiteSettings::unpackMaxRatio, isCount, "a whole number (0: no bound)"},
        {"update", "unpack_max_total_mib", &SiteSettings::unpackMaxTotalMiB, isCount, "a whole number (0: no bound)"},
        {"platform", "ansi_codepage", &SiteSettings::ansiCodepage,
         [](const QString& v) { return isPrintableAscii(v) && common::isKnownAnsiCodePage(v.toLatin1()); },
         "a code page name that iconv knows"},
        {"platform", "exe_runner", &SiteSettings::exeRunner, [](const QString&) { return true; }, ""},
    };
    return table;
}

// The message goes to the error stream even when the caller passes no list to collect it.
void warn(QStringList* warnings, const QString& text) {
    std::fprintf(stderr, "oru-launcher.conf: %s\n", text.toLocal8Bit().constData());
    if (warnings)
        warnings->append(text);
}

}  // namespace

// These values are assigned directly and do not pass through the validators in keys(). Whoever
// changes a default has to hold it against the rule of its row by hand.
SiteSettings SiteSettings::defaults() {
    SiteSettings s;
    s.accountBaseUrl = QStringLiteral("https://account.oru-games.example");
    s.accountSignKey = QStringLiteral("7m89FJyO29hpQOrBmbvKoTUXVBUpnIBi7jO2V9yNCQqL58qPoIKIKsKPt7PGG2Kv");
    s.accountExtraParam = QStringLiteral("https://sdk.oru-games.example");
    // Scan login is off unless an operator offers it.
    s.accountQQLogin = QStringLiteral("0");
    s.accountWeChatLogin = QStringLiteral("0");
    s.directoryApiKey = QStringLiteral("l9P3mrNndhLr67JG");
    // The outer and inner passwords open the record in a launcher file. A launcher enciphered
    // under other values can only be read after a settings file supplies those values.
    s.outerPassword = QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64");
    s.innerPassword = QStringLiteral("C4D9E5A2-1B7F-4E08-B3C6-5A2D8F9E1C07");
    s.skinPassword = QStringLiteral("9F3B6C1E-8D24-4A7F-B05E-6C1A3D8F2B49");
    s.launchPassword = QStringLiteral("B71E6A2F-93C5-4F18-A6D2-07E9C3B15F4A-2C8E7D19-6B3F-4A05-9E6C-1F0B8A2D7E93");
    s.settingsPassword = QStringLiteral(
        "38EC96A6-C478-4D26-BA5B-83B5C3E59585-58DB83AF-976C-45A5-8293-DDF39ED6AB44-A635F284-C25C-4E03-98FE-"
        "D63AFDA84BBD-5967BE3C-097F-475A-833E-7C4D8D473AAD-D545AA7F-B042-484B-8B65-0B26D40AD13D-CCBBB2DE-4D1E-"
        "45F9-8BDE-2D03EEDE9B");
    s.gateAlphabet = QStringLiteral("fDivzmdbGqkc+P8hQTweR/gs5yUI7EpZnSJOA120MBKYaj3tX9No6l4HFCVLWxru");
    s.gateDefaultPassword = QStringLiteral("c6sDjfyesxjw6vXbAojxQix");
    s.gateTokenPassword = QStringLiteral(
        "wjWstZBNCio/B9fT3elqyrRyTPFeZ5KJEUb++cqi3xfPHcFHhfSuXciFE5LD94PruJpvWQthZNyvm/"
        "LJJ6ycCOCGY92VZDuXM2fmEqPNCH+Z19jE");
    s.gateAnswerPassword = QStringLiteral("jsXcOMVcl6+UYnim1fGjr7UQrbL8OYE9qEVfmS3ou4y0Gumc4ZE/Vu7QlC9=");
    s.envMarker = QStringLiteral("Hx2bQw7k");
    s.envKey = QStringLiteral("9Rt5ZpLc3D");
    s.albumOrigin = QStringLiteral("https://album.oru-games.example");
    s.netdisk360Origin = QStringLiteral("https://netdisk360.oru-games.example");
    // Both limits are kept as text like every other setting. 8192 MiB is 8 GiB, and "0" would lift
    // the limit.
    s.unpackMaxRatio = QStringLiteral("1000");
    s.unpackMaxTotalMiB = QStringLiteral("8192");
    // CP936 is the Windows code page for simplified Chinese. The name is only stored here and
    // takes effect through UseAnsiCodePage.
    s.ansiCodepage = QStringLiteral("CP936");
    s.exeRunner = QString();
    return s;
}

// Changes only the settings that the file names with a valid value, so several files can be laid
// over one another. A bad line costs only itself, and of two valid lines for the same key the
// later one wins.
void SiteSettings::applyFile(const QString& path, QStringList* warnings) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        warn(warnings, QStringLiteral("%1: cannot be read, ignored").arg(path));
        return;
    }
    constexpr qint64 kMaxSize = 1024 * 1024;  // a settings file is a few lines; never read a huge one
    // The size is checked before anything is read; a file of exactly 1048576 bytes is still
    // accepted.
    if (file.size() > kMaxSize) {
        warn(warnings, QStringLiteral("%1: larger than 1 MiB, ignored").arg(path));
        return;
    }
    QString text = QString::fromUtf8(file.readAll());
    // A byte order mark left in place would stick to the first line, and a section header there
    // would no longer start with '['.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    // Lines are read as views of the text; only what is kept or reported is copied.
    QString section;
    int lineNumber = 0;
    // The views point into text, so it must stay unchanged until the loop ends. Splitting at the
    // line feed leaves the carriage return of Windows line ends, which trimmed() removes.
    for (const QStringView rawLine : QStringView(text).tokenize(u'\n')) {
        ++lineNumber;
        const QStringView line = rawLine.trimmed();
        // Comments are recognised only at the start of a line. In "key = a;b" the value is "a;b",
        // so passwords and addresses may contain these characters.
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[')) {
            if (!line.endsWith(u']')) {
                warn(warnings, QStringLiteral("%1:%2: malformed section line, ignored").arg(path).arg(lineNumber));
                section = QString();  // keys below it belong to no known section
                continue;
            }
            // Cutting one character from each end removes the brackets, so "[ Gate ]" becomes
            // "gate".
            section = line.sliced(1, line.size() - 2).trimmed().toString().toLower();
            continue;
        }
        // The first '=' divides the line, so a value may contain more of them, as Base64 padding
        // does.
        const qsizetype eq = line.indexOf(u'=');
        // This covers both a missing '=' (-1) and a line that starts with one (0), which would
        // have an empty name.
        if (eq <= 0) {
            warn(warnings, QStringLiteral("%1:%2: not a key = value line, ignored").arg(path).arg(lineNumber));
            continue;
        }
        const QString name = line.first(eq).trimmed().toString().toLower();
        QStringView value = line.sliced(eq + 1).trimmed();
        // One pair of quotes is removed after trimming, so blanks inside the quotes are kept. The
        // size test keeps a lone quote mark from counting as both ends. There are no escape
        // sequences.
        if (value.size() >= 2 && value.startsWith(u'"') && value.endsWith(u'"'))
            value = value.sliced(1, value.size() - 2);
        const Key* key = nullptr;
        // Keys above the first section line are compared with an empty section name, which matches
        // no row, so they are reported as unknown.
        for (const Key& k : keys())
            if (section == QLatin1String(k.section) && name == QLatin1String(k.name))
                key = &k;
        if (!key) {
            warn(warnings,
                 QStringLiteral("%1:%2: unknown key [%3] %4, ignored").arg(path).arg(lineNumber).arg(section, name));
            continue;
        }
        const QString kept = value.toString();
        // A refused value leaves the member as it was, which is the default or whatever an earlier
        // file set.
        if (!key->valid(kept)) {
            warn(warnings, QStringLiteral("%1:%2: [%3] %4 must be %5; keeping \"%6\"")
                               .arg(path)
                               .arg(lineNumber)
                               .arg(section, name, QLatin1String(key->expectation), this->*key->member));
            continue;
        }
        this->*key->member = kept;
    }
}

// Settings are laid down in three layers: defaults, the file beside the launcher, then the file
// named by the environment. A value from a later layer replaces the earlier one, and settings it
// leaves out keep what they had.
SiteSettings SiteSettings::load(const QString& launcherDir, QStringList* warnings) {
    SiteSettings settings = defaults();
    if (!launcherDir.isEmpty()) {
        const QString local = QDir(launcherDir).filePath(QStringLiteral("oru-launcher.conf"));
        // The local file is optional, so its absence passes without a warning. A file named by the
        // environment is not tested first, and applyFile reports it when it cannot be read.
        if (QFile::exists(local))
            settings.applyFile(local, warnings);
    }
    const QString named = qEnvironmentVariable("ORU_LAUNCHER_CONF");
    if (!named.isEmpty())
        settings.applyFile(named, warnings);  // applied last, so it wins
    return settings;
}

// Loading the settings only stores the code page name; this call passes it on to the text
// conversion. On failure it returns false and reports the page that remains in use, so the caller
// can carry on with that one.
bool UseAnsiCodePage(const PlatformSettings& platform) {
    if (common::setAnsiCodePage(platform.ansiCodepage.toLatin1()))
        return true;
    std::fprintf(stderr, "oru-launcher.conf: code page %s is unknown, keeping %s\n",
                 platform.ansiCodepage.toLatin1().constData(), common::ansiCodePage().constData());
    return false;
}

}  // namespace oru::config
