// oru-skin: the operators' tool that turns readable skins into skin blocks and back.
#include <QCoreApplication>
#include <QStringList>
#include <algorithm>
#include <cstdio>

#include "tool_command.h"

using namespace oru::skintool;

namespace {

// Finds the subcommand named by the first argument among the registered ones, creates the
// application object it asks for and runs it with the remaining arguments. Help and unknown names
// are answered before an application object exists, so they work without starting Qt's event or
// display machinery. The subcommand's result becomes the exit code of the process.
QList<ToolCommand> sortedCommands() {
    // Sorts a copy and leaves the registry alone. Registration order depends on the order in which
    // source files are initialised, so sorting keeps the help stable.
    QList<ToolCommand> commands = toolCommands();
    std::sort(commands.begin(), commands.end(),
              [](const ToolCommand& a, const ToolCommand& b) { return a.name < b.name; });
    return commands;
}

// The caller picks the stream: stdout when help was asked for, stderr when it accompanies an
// error.
void printHelp(FILE* out) {
    std::fprintf(out, "usage: oru-skin COMMAND ARGS...\n\ncommands:\n");
    for (const ToolCommand& command : sortedCommands())
        std::fprintf(out, "  %s\n      %s\n", command.usage.toLocal8Bit().constData(),
                     command.summary.toLocal8Bit().constData());
    std::fprintf(out,
                 "\nThe skin password and the ANSI code page come from the site settings: oru-launcher.conf beside\n"
                 "the input file, then the file named by ORU_LAUNCHER_CONF.\n"
                 "Exit codes: 0 done, 1 bad input (unreadable, unparsable or undecryptable), 2 usage error.\n"
                 "'oru-skin COMMAND --help' shows one command's usage.\n");
}

}  // namespace

int main(int argc, char** argv) {
    QStringList args;
    // The arguments are read from argv directly, because the application object can be chosen only
    // once the command is known.
    for (int i = 1; i < argc; ++i)
        args.append(QString::fromLocal8Bit(argv[i]));
    if (args.isEmpty()) {
        printHelp(stderr);
        return kExitUsage;
    }
    const QString name = args.takeFirst();
    if (name == "--help" || name == "-h" || name == "help") {
        printHelp(stdout);
        return kExitOk;
    }
    // Bound by reference, so the iterator found below points into the registry itself and stays
    // valid while the command runs.
    const QList<ToolCommand>& commands = toolCommands();
    const auto command = std::find_if(commands.begin(), commands.end(),
                                      [&](const ToolCommand& c) { return c.name == name; });
    if (command == commands.end()) {
        printError(QStringLiteral("unknown command %1").arg(name));
        printHelp(stderr);
        return kExitUsage;
    }
    // Checked ahead of the command's own parsing, so help is given even when required arguments
    // are absent.
    if (args.contains("--help") || args.contains("-h")) {
        std::printf("usage: oru-skin %s\n  %s\n", command->usage.toLocal8Bit().constData(),
                    command->summary.toLocal8Bit().constData());
        return kExitOk;
    }

    // A command that shows widgets supplies its own factory; the others get a plain
    // QCoreApplication. The object must live until run returns, and Qt keeps a reference to argc,
    // which is why main's own variable is passed.
    std::unique_ptr<QCoreApplication> app = command->makeApplication ? command->makeApplication(argc, argv)
                                                                     : std::make_unique<QCoreApplication>(argc, argv);
    return command->run(args);
}
