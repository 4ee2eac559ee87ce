// The subcommands of oru-skin: each source file registers its own, so a new subcommand needs no change to main.
#pragma once

#include <QCoreApplication>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

#include "config/site_settings.h"

namespace oru::skintool {

enum ExitCode { kExitOk = 0, kExitBadInput = 1, kExitUsage = 2 };

struct ToolCommand {
    QString name;  // e.g. "compile"
    QString usage;  // e.g. "compile SKIN.txt -o SKIN.block [--plain]"
    QString summary;  // one line for --help
    // Runs with the arguments after the command name; returns an ExitCode.
    std::function<int(const QStringList& args)> run;
    // Commands that show widgets hand in a factory of their QApplication; others run on a QCoreApplication.
    std::function<std::unique_ptr<QCoreApplication>(int& argc, char** argv)> makeApplication;
};

// Registers a command; call it from a static initialiser in the command's source file (ORU_SKIN_COMMAND).
bool registerToolCommand(ToolCommand command);
const QList<ToolCommand>& toolCommands();

// Shared helpers for commands.
void printError(const QString& message);  // "oru-skin: message" on stderr
int usageError(const ToolCommand& command, const QString& message);  // prints message and usage, returns kExitUsage

// Splits args into positional arguments and "-o FILE"/"--output FILE"; flags listed in knownFlags are collected.
// Returns false (after printing why) on an unknown option or a missing option value.
struct ParsedArgs {
    QStringList positional;
    QString output;
    QStringList flags;
};
bool parseArgs(const ToolCommand& command, const QStringList& args, const QStringList& knownFlags, ParsedArgs* out);

// The site settings: defaults, then oru-launcher.conf in the folder of inputPath, then the file ORU_LAUNCHER_CONF
// names; their code page becomes the process's one. Every command calls it once with its main input before using a
// password or text.
config::SiteSettings siteSettingsFor(const QString& inputPath);

// Reads a whole input file; prints why and returns false on failure.
bool readInputFile(const QString& path, QByteArray* bytes);
// Writes the output ("-" is stdout) atomically; prints why and returns false on failure.
bool writeOutputFile(const QString& path, const QByteArray& bytes);

}  // namespace oru::skintool

// Registers a command from a function returning its ToolCommand.
#define ORU_SKIN_COMMAND(factory) \
    static const bool oruSkinCommandRegistered_##factory = ::oru::skintool::registerToolCommand(factory())
