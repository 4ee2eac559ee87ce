// oru-skin decompile: a skin block, a launcher file carrying one, or a bare form stream → readable text form.
#include "config/launcher_file.h"
#include "config/site_settings.h"
#include "tool_command.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"

namespace oru::skintool {

namespace {

// Turns a skin back into readable text from any of three inputs: a bare form stream, an enciphered
// block or a launcher file. The start of the file and the launcher layout decide which it is, and
// the different routes meet in one plain form stream. That stream is read into a component tree
// and the tree is written as text. The output file is written only after the whole stream has been
// read without damage.
int runDecompile(const ToolCommand& self, const QStringList& args) {
    ParsedArgs parsed;
    if (!parseArgs(self, args, {}, &parsed))
        return kExitUsage;
    if (parsed.positional.size() != 1)
        return usageError(self, QStringLiteral("expected one input file"));
    if (parsed.output.isEmpty())
        return usageError(self, QStringLiteral("-o OUTPUT is required"));
    const QString input = parsed.positional[0];
    const config::SiteSettings site = siteSettingsFor(input);

    QByteArray bytes;
    if (!readInputFile(input, &bytes))
        return kExitBadInput;
    QByteArray stream;
    // This test comes first, so a bare stream needs neither a password nor a look at the launcher
    // layout.
    if (bytes.startsWith("TPF0")) {
        stream = bytes;
    } else {
        QByteArray block = bytes;
        config::LauncherLayout layout;
        // Only the success of this call matters here. If the file has no launcher layout, its
        // whole content is taken as the block.
        if (config::ReadLauncherLayout(input, &layout)) {
            QString error;
            // The codec serves to read the block out of the launcher. What comes back is still
            // enciphered with the skin password, so it goes through the same decoding as a block
            // file.
            const std::optional<QByteArray> fromLauncher = ui::readSkinBlockFromLauncher(input, site.codec(), &error);
            if (!fromLauncher) {
                printError(error);
                return kExitBadInput;
            }
            block = *fromLauncher;
        }
        const std::optional<QByteArray> decoded = ui::decodeSkinBlock(block, site.skinPassword);
        // Decryption and decompression fail in the same way here, so a wrong password cannot be
        // told from a file that is no skin.
        if (!decoded) {
            printError(QStringLiteral("%1: cannot decrypt and inflate the skin block (wrong skin password, or not a "
                                      "skin)")
                           .arg(input));
            return kExitBadInput;
        }
        stream = *decoded;
    }

    ui::SkinReadReport report;
    const ui::SkinComponent root = ui::readFormStream(stream, nullptr, &report);
    // A partly read tree is refused, because its text would look like a full skin while lacking
    // what follows the damaged offset.
    if (!report.complete) {
        printError(QStringLiteral("%1: damaged form stream at offset %2: %3")
                       .arg(input)
                       .arg(report.errorOffset)
                       .arg(report.error));
        return kExitBadInput;
    }
    QString error;
    const QByteArray text = ui::writeSkinText(root, &error);
    // Empty text is the failure signal of writeSkinText, with the reason in error.
    if (text.isEmpty()) {
        printError(QStringLiteral("%1: %2").arg(input, error));
        return kExitBadInput;
    }
    return writeOutputFile(parsed.output, text) ? kExitOk : kExitBadInput;
}

ToolCommand decompileCommand() {
    ToolCommand command;
    command.name = "decompile";
    command.usage = "decompile SKIN.block|LAUNCHER|SKIN.stream -o SKIN.txt";
    command.summary = "write a skin block, the skin of a launcher file, or a bare \"TPF0\" stream as readable text";
    command.run = [command](const QStringList& args) { return runDecompile(command, args); };
    return command;
}

}  // namespace

ORU_SKIN_COMMAND(decompileCommand);

}  // namespace oru::skintool
