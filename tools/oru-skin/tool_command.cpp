// The subcommands of oru-skin: each source file registers its own, so a new subcommand needs no change to main.
#include "tool_command.h"

#include "config/site_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <cstdio>

namespace oru::skintool {

namespace {

// Keeps the list of subcommands and the helpers they share for arguments, settings, files and
// messages. Subcommands enter the list through registerToolCommand, and main reads it through
// toolCommands. parseArgs and readInputFile print their own message on failure, so a command only
// has to turn their false into an exit code.
QList<ToolCommand>& registry() {
    // A static inside the function is built on first use, so a registration made while another
    // source file is being initialised finds a working list whatever the order.
    static QList<ToolCommand> commands;
    return commands;
}

}  // namespace

// Returns a value so that the call can initialise a variable at file scope, which makes it run
// without being called from main.
bool registerToolCommand(ToolCommand command) {
    registry().append(std::move(command));
    return true;
}

// Gives the live list, not a copy; a later registration may move its elements and invalidate
// iterators.
const QList<ToolCommand>& toolCommands() {
    return registry();
}

void printError(const QString& message) {
    std::fprintf(stderr, "oru-skin: %s\n", message.toLocal8Bit().constData());
}

// Returns the exit code for use in a return statement; parseArgs ignores it and reports false
// instead.
int usageError(const ToolCommand& command, const QString& message) {
    printError(message);
    std::fprintf(stderr, "usage: oru-skin %s\n", command.usage.toLocal8Bit().constData());
    return kExitUsage;
}

// Appends to *out, so it expects a fresh ParsedArgs. If the output is given more than once the
// last one wins, and the number of positional arguments is left for the command to check.
bool parseArgs(const ToolCommand& command, const QStringList& args, const QStringList& knownFlags, ParsedArgs* out) {
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString& arg = args[i];
        if (arg == "-o" || arg == "--output") {
            if (i + 1 >= args.size()) {
                usageError(command, QStringLiteral("%1 needs a file name").arg(arg));
                return false;
            }
            out->output = args[++i];
        } else if (arg.startsWith("--output=")) {
            // 9 is the length of "--output=", so "--output=a.png" yields "a.png". With nothing
            // after the sign the output stays empty, which the commands treat as not given.
            out->output = arg.mid(9);
        } else if (knownFlags.contains(arg)) {
            out->flags.append(arg);
        } else if (arg.startsWith('-') && arg != "-") {
            usageError(command, QStringLiteral("unknown option %1").arg(arg));
            return false;
        } else {
            out->positional.append(arg);
        }
    }
    return true;
}

config::SiteSettings siteSettingsFor(const QString& inputPath) {
    // The settings are searched in the input file's folder. Setting the code page affects the
    // whole process, so commands call this before they convert text.
    const config::SiteSettings settings = config::SiteSettings::load(QFileInfo(inputPath).absolutePath());
    config::UseAnsiCodePage(settings.platform());
    return settings;
}

bool readInputFile(const QString& path, QByteArray* bytes) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        printError(QStringLiteral("cannot read %1: %2").arg(path, file.errorString()));
        return false;
    }
    *bytes = file.readAll();
    return true;
}

bool writeOutputFile(const QString& path, const QByteArray& bytes) {
    if (path == "-") {
        // fwrite may write fewer bytes than asked, so the count is compared with the full size.
        const bool ok = std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stdout) == size_t(bytes.size());
        std::fflush(stdout);
        return ok;
    }
    QSaveFile file(path);
    // The chain stops at the first failure. Without a commit QSaveFile drops its temporary file,
    // and an existing file at path keeps its content.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        printError(QStringLiteral("cannot write %1: %2").arg(path, file.errorString()));
        return false;
    }
    return true;
}

}  // namespace oru::skintool
