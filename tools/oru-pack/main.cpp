// oru-pack: appends an operator's record, skin and packages to a launcher image, and inspects launcher files.
#include <QCoreApplication>
#include <QFileInfo>
#include <QStringList>
#include <cstdio>
#include <map>

#include "config/site_settings.h"
#include "launcher_inspector.h"
#include "launcher_packer.h"

namespace {

// Turns the command line into one call of the packer or the inspector and the outcome into an exit
// code. main picks the command, and runBuild or runInspect splits the rest with parseOptions,
// checks what is required and fills the input struct. Both then load the site settings beside the
// image or launcher file to get the codec passwords. Mistakes in the command line print the
// message with the full help and return 2, while failures of the work itself print the message
// alone and return 1.
constexpr int kExitOk = 0;
constexpr int kExitBadInput = 1;
constexpr int kExitUsage = 2;

// Printed on stdout for --help and on stderr by usage(). The option names here have to be kept in
// step with the known lists in runBuild and runInspect.
const char* const kHelp =
    "Usage:\n"
    "  oru-pack build --image IMAGE --config CONFIG.json [--skin SKINBLOCK] [--pkg32 ZIP] [--pkg64 ZIP] -o OUT\n"
    "  oru-pack inspect FILE [--extract-skin OUT] [--extract-pkg32 OUT] [--extract-pkg64 OUT]\n"
    "  oru-pack --help\n"
    "\n"
    "build    writes OUT: IMAGE, the skin block, the configuration record (enciphered twice), the 32-bit and\n"
    "         64-bit first-aid packages and the 16-byte trailer. CONFIG.json is one object whose members are\n"
    "         the record's field names (sTitle, ServerListURL, ..., nGMNum, nGMChannel, ...); nSkinSize and\n"
    "         nSkinOffset are computed. OUT gets IMAGE's file mode.\n"
    "inspect  prints {\"record\": {...}, \"trailer\": {...}, \"tailLength\": T} as JSON and writes the requested\n"
    "         blocks.\n"
    "\n"
    "Passwords and the ANSI code page come from the site settings: oru-launcher.conf beside IMAGE or FILE,\n"
    "then the file ORU_LAUNCHER_CONF names.\n"
    "Exit codes: 0 success, 1 bad input, 2 usage.\n";

// Returns the exit code so that a caller can report and leave in one statement. The message is
// converted to the local 8-bit encoding for the terminal.
int usage(const QString& message) {
    std::fprintf(stderr, "oru-pack: %s\n\n%s", message.toLocal8Bit().constData(), kHelp);
    return kExitUsage;
}

// Leaves the help text out, because the command line was understood and only the input or output
// failed.
int fail(const QString& message) {
    std::fprintf(stderr, "oru-pack: %s\n", message.toLocal8Bit().constData());
    return kExitBadInput;
}

// The settings beside the launcher file, with their code page made the process's one.
oru::config::SiteSettings settingsBeside(const QString& path) {
    // load takes a directory, hence the absolute path of the file's folder; a bare file name gives
    // the current directory. The code page is process-wide state, and both commands set it here
    // before any record is built or read.
    const oru::config::SiteSettings settings = oru::config::SiteSettings::load(QFileInfo(path).absolutePath());
    oru::config::UseAnsiCodePage(settings.platform());
    return settings;
}

// Parses "--name value" pairs (and "-o value"); positional arguments go to *positional.
bool parseOptions(const QStringList& args,
                  const QStringList& known,
                  std::map<QString, QString>* options,
                  QStringList* positional,
                  QString* error) {
    // With "-o out.bin" the name is found at index 0 and the value at index 1; the extra increment
    // then steps over the value, so it does not end up among the positional arguments.
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        // A lone "-" counts as a positional argument, not as an option.
        if (!arg.startsWith(u'-') || arg == QLatin1String("-")) {
            positional->append(arg);
            continue;
        }
        if (!known.contains(arg)) {
            *error = QStringLiteral("unknown option %1").arg(arg);
            return false;
        }
        if (i + 1 >= args.size()) {
            *error = QStringLiteral("option %1 needs a value").arg(arg);
            return false;
        }
        // A repeated option is refused instead of letting the last one win. The test uses count
        // because operator[] would itself create the entry.
        if (options->count(arg)) {
            *error = QStringLiteral("option %1 given twice").arg(arg);
            return false;
        }
        (*options)[arg] = args[++i];
    }
    return true;
}

// Checks the whole command line before it loads settings or reads a file, so a usage mistake has
// no side effects.
int runBuild(const QStringList& args) {
    std::map<QString, QString> options;
    QStringList positional;
    QString error;
    const QStringList known = {"--image", "--config", "--skin", "--pkg32", "--pkg64", "-o"};
    if (!parseOptions(args, known, &options, &positional, &error))
        return usage(error);
    if (!positional.isEmpty())
        return usage(QStringLiteral("unexpected argument %1").arg(positional.first()));
    // This has to precede the lookups below, since operator[] on a missing key would quietly yield
    // an empty path.
    for (const char* required : {"--image", "--config", "-o"})
        if (!options.count(QLatin1String(required)))
            return usage(QStringLiteral("build needs %1").arg(QLatin1String(required)));
    oru::pack::PackInput input;
    input.imagePath = options["--image"];
    input.configPath = options["--config"];
    // An empty path is how BuildLauncher recognises that an optional block was not given.
    input.skinPath = options.count("--skin") ? options["--skin"] : QString();
    input.pkg32Path = options.count("--pkg32") ? options["--pkg32"] : QString();
    input.pkg64Path = options.count("--pkg64") ? options["--pkg64"] : QString();
    input.outputPath = options["-o"];
    // The settings are looked for beside the image, not beside the config file or the output.
    input.codec = settingsBeside(input.imagePath).codec();
    if (!oru::pack::BuildLauncher(input, &error))
        return fail(error);
    return kExitOk;
}

// The extract options only name output files; the JSON description is printed whether or not they
// are given.
int runInspect(const QStringList& args) {
    std::map<QString, QString> options;
    QStringList positional;
    QString error;
    const QStringList known = {"--extract-skin", "--extract-pkg32", "--extract-pkg64"};
    if (!parseOptions(args, known, &options, &positional, &error))
        return usage(error);
    if (positional.size() != 1)
        return usage(QStringLiteral("inspect needs exactly one FILE"));
    oru::pack::InspectInput input;
    input.path = positional.first();
    input.skinOut = options.count("--extract-skin") ? options["--extract-skin"] : QString();
    input.pkg32Out = options.count("--extract-pkg32") ? options["--extract-pkg32"] : QString();
    input.pkg64Out = options.count("--extract-pkg64") ? options["--extract-pkg64"] : QString();
    input.codec = settingsBeside(input.path).codec();
    const QString json = oru::pack::InspectLauncher(input, &error);
    // An empty text is the failure signal, and error then holds the reason.
    if (json.isEmpty())
        return fail(error);
    // The JSON goes out as UTF-8 whatever the local encoding is, unlike the messages on stderr.
    std::fputs(json.toUtf8().constData(), stdout);
    std::fputc('\n', stdout);
    return kExitOk;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // Drops the program name, so the first element is the command.
    QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("no command given"));
    // Help wins wherever it stands on the line, even after a command with incomplete options.
    if (args.contains(QLatin1String("--help")) || args.contains(QLatin1String("-h"))) {
        std::fputs(kHelp, stdout);
        return kExitOk;
    }
    const QString command = args.takeFirst();
    if (command == QLatin1String("build"))
        return runBuild(args);
    if (command == QLatin1String("inspect"))
        return runInspect(args);
    return usage(QStringLiteral("unknown command %1").arg(command));
}
