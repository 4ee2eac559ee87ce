// oru-skin compile: readable text form → form stream → zlib → password codec with the skin password.
#include "config/site_settings.h"
#include "tool_command.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"

namespace oru::skintool {

namespace {

// Compiles a readable skin into the block a launcher carries. The text is parsed into a component
// tree, the tree is written as a binary form stream, and the stream is then compressed and
// enciphered unless --plain asks for it bare. Each stage runs only if the one before succeeded,
// and the output file is written last, so a failed compile leaves it alone. compileCommand wraps
// this function as a subcommand, which is registered at file scope.
int runCompile(const ToolCommand& self, const QStringList& args) {
    ParsedArgs parsed;
    if (!parseArgs(self, args, {"--plain"}, &parsed))
        return kExitUsage;
    if (parsed.positional.size() != 1)
        return usageError(self, QStringLiteral("expected one input file"));
    if (parsed.output.isEmpty())
        return usageError(self, QStringLiteral("-o OUTPUT is required"));
    const QString input = parsed.positional[0];
    // Loading the settings also sets the process's ANSI code page, so this comes before the text
    // is parsed.
    const config::SiteSettings site = siteSettingsFor(input);

    QByteArray text;
    if (!readInputFile(input, &text))
        return kExitBadInput;
    ui::SkinTextError parseError;
    const std::optional<ui::SkinComponent> tree = ui::parseSkinText(text, &parseError);
    if (!tree) {
        printError(QStringLiteral("%1:%2").arg(input, parseError.toString()));
        return kExitBadInput;
    }
    QString error;
    const QByteArray stream = ui::writeFormStream(*tree, &error);
    // An empty stream means the tree could not be written; error then says why.
    if (stream.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(input, error));
        return kExitBadInput;
    }
    QByteArray out = stream;
    // The plain stream is written as it is and needs no skin password.
    if (!parsed.flags.contains("--plain")) {
        // An IV taken from the content makes the block reproducible: equal skins give equal launchers.
        const auto block = ui::encodeSkinBlock(stream, site.skinPassword, ui::contentDerivedSkinIv(stream));
        if (!block) {
            printError(QStringLiteral("cannot encrypt the skin (is the skin password empty?)"));
            return kExitBadInput;
        }
        out = *block;
    }
    return writeOutputFile(parsed.output, out) ? kExitOk : kExitBadInput;
}

ToolCommand compileCommand() {
    ToolCommand command;
    command.name = "compile";
    command.usage = "compile SKIN.txt -o SKIN.block [--plain]";
    command.summary = "compile a readable skin into the encrypted skin block (--plain: the bare \"TPF0\" stream)";
    // The lambda keeps its own copy of command, which stays valid after this function returns. The
    // copy is made here, so name and usage must be set above this line to appear in error
    // messages.
    command.run = [command](const QStringList& args) { return runCompile(command, args); };
    return command;
}

}  // namespace

ORU_SKIN_COMMAND(compileCommand);

}  // namespace oru::skintool
