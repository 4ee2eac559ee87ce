// oru-skin preview: loads a skin into the real launcher windows offscreen and writes what the player sees as PNG,
// optionally with the loaded components as JSON.
#include <QAbstractButton>
#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QBuffer>

#include "config/launcher_file.h"
#include "config/site_settings.h"
#include "tool_command.h"
#include "ui/controls/skin_class.h"
#include "ui/controls/tu_image.h"
#include "ui/skin/form_stream.h"
#include "ui/skin/form_text.h"
#include "ui/skin/skin_block.h"
#include "ui/windows/t_main_form.h"
#include "ui/windows/t_splash_form_login_rar_u2.h"

namespace oru::skintool {

namespace {

// Renders a skin with the launcher's own window classes and saves the picture as PNG, with an
// optional JSON list of the components. blockOf brings each kind of input to one enciphered block,
// the shape in which TMainForm takes its skin. runPreview builds the splash window, loads the
// block through a main form tied to it, then shows and renders the splash. captionOf and describe
// serve only the JSON list, which is made from the same live widgets after the picture has been
// written.
QString captionOf(const QWidget* widget) {
    if (auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (auto* edit = qobject_cast<const QLineEdit*>(widget))
        return edit->text();
    if (qobject_cast<const ui::TMainForm*>(widget))
        return widget->windowTitle();
    // Widgets of other kinds are listed with an empty caption.
    return {};
}

// Reports the state of the live widget after loading, not the values in the skin text. For a child
// widget x and y are relative to its parent.
QJsonObject describe(const QString& className, const QWidget* widget) {
    // Pictures the splash window draws on its layer are on screen although their control is hidden.
    const auto* image = qobject_cast<const ui::TuImage*>(widget);
    // The null test matters because a tagged image without a picture has nothing to draw and
    // should not be listed as visible.
    const bool onLayer = image && image->Tag() == 9999 && !image->picture().isNull();
    // isHidden tells the widget's own state. isVisible would also be false for a child whose
    // window is not on screen, which would make the whole list read as invisible.
    return QJsonObject{{"class", className},
                       {"name", widget->objectName()},
                       {"x", widget->x()},
                       {"y", widget->y()},
                       {"width", widget->width()},
                       {"height", widget->height()},
                       {"visible", !widget->isHidden() || onLayer},
                       {"enabled", widget->isEnabled()},
                       {"caption", captionOf(widget)}};
}

// The skin block of the input: a launcher file, a block, a bare form stream or the readable text form.
std::optional<QByteArray> blockOf(const QString& input, const config::CodecPasswords& codec, QString* error) {
    // The layout's content is not used; being readable is what marks the input as a launcher file.
    config::LauncherLayout layout;
    if (config::ReadLauncherLayout(input, &layout))
        return ui::readSkinBlockFromLauncher(input, codec, error);
    QFile file(input);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("%1: %2").arg(input, file.errorString());
        return std::nullopt;
    }
    const QByteArray bytes = file.readAll();
    const QString password = codec.skinPassword;
    QByteArray stream;
    // The kind is judged from the first bytes: the stream signature, then a text keyword or a
    // UTF-8 byte order mark, else a block. The text test trims whitespace from the first 64 bytes,
    // so a file starting with a blank line and "  object Form1" is still taken as text.
    if (bytes.startsWith("TPF0")) {
        stream = bytes;
    } else if (const QByteArray head = bytes.left(64).trimmed();
               head.startsWith("object") || head.startsWith("inherited") || head.startsWith("inline") ||
               head.startsWith("\xEF\xBB\xBF")) {
        ui::SkinTextError textError;
        const auto tree = ui::parseSkinText(bytes, &textError);
        if (!tree) {
            *error = QStringLiteral("%1: not a readable skin (line %2: %3)")
                         .arg(input)
                         .arg(textError.line)
                         .arg(textError.message);
            return std::nullopt;
        }
        stream = ui::writeFormStream(*tree, error);
        // writeFormStream has already put its reason in *error, so only the failure is passed on.
        if (stream.isEmpty())
            return std::nullopt;
    } else {
        // Unrecognised bytes are passed on as a block without a check. If they are none,
        // runPreview finds out when the loaded tree has no class name.
        return bytes;
    }
    // Text and bare streams are enciphered only so that the form can decipher them again with the
    // same codec. A preview of readable text therefore needs a skin password as well.
    const auto block = ui::encodeSkinBlock(stream, password, ui::contentDerivedSkinIv(stream));
    if (!block)
        *error = QStringLiteral("cannot encipher the skin (no skin password)");
    return block;
}

int runPreview(const ToolCommand& self, const QStringList& args) {
    QStringList rest = args;
    QString treePath;
    // --tree is cut out first because parseArgs knows flags only without values. From "a.txt
    // --tree t.json -o p.png" the index is 1, treePath becomes "t.json", and removing two entries
    // leaves "a.txt -o p.png".
    if (const qsizetype at = rest.indexOf(QStringLiteral("--tree")); at >= 0) {
        if (at + 1 >= rest.size())
            return usageError(self, QStringLiteral("--tree needs a file"));
        treePath = rest.at(at + 1);
        rest.remove(at, 2);
    }
    ParsedArgs parsed;
    if (!parseArgs(self, rest, {}, &parsed))
        return kExitUsage;
    if (parsed.positional.size() != 1)
        return usageError(self, QStringLiteral("expected one input file"));
    if (parsed.output.isEmpty())
        return usageError(self, QStringLiteral("-o OUT.png is required"));

    const config::SiteSettings site = siteSettingsFor(parsed.positional[0]);
    QString error;
    const std::optional<QByteArray> block = blockOf(parsed.positional[0], site.codec(), &error);
    if (!block) {
        printError(error);
        return kExitBadInput;
    }

    // No controller: nothing is bound, no network is touched, buttons do nothing.
    ui::TSplashForm_Login_RarU2 splash(nullptr);
    // Stopped before events are processed below, so no tick of this timer can come between loading
    // and rendering.
    splash.timer()->stop();
    ui::MainFormSetup setup;
    setup.skinBlock = *block;
    setup.codec = site.codec();
    setup.display32 = true;
    // The form holds a pointer to the splash window, so splash is declared first and thereby
    // destroyed last.
    ui::TMainForm form(setup, &splash);
    // Without a root class nothing was loaded and there is nothing to show. A load error with a
    // root present only gives a warning further down, so that the part that was read can still be
    // viewed.
    if (form.skinTree().className.isEmpty()) {
        printError(QStringLiteral("%1: the skin could not be read (wrong skin password, or not a skin)")
                       .arg(parsed.positional[0]));
        return kExitBadInput;
    }
    if (!form.loadError().isEmpty())
        printError(QStringLiteral("warning: reading stopped early: %1").arg(form.loadError()));
    splash.show();
    // Handles the events that show() has queued, so the window is laid out before it is rendered.
    QApplication::processEvents();
    const QImage image = splash.render();

    QByteArray png;
    QBuffer buffer(&png);
    // The picture is encoded in memory so that it can go through writeOutputFile, which also
    // accepts "-" for stdout.
    buffer.open(QIODevice::WriteOnly);
    if (!image.save(&buffer, "PNG")) {
        printError(QStringLiteral("cannot encode the picture"));
        return kExitBadInput;
    }
    if (!writeOutputFile(parsed.output, png))
        return kExitBadInput;

    if (!treePath.isEmpty()) {
        QJsonArray components;
        // The form itself comes first, with its class name taken from the skin tree; its
        // components follow in the form's own order. If writing this list fails, the picture is
        // already in place.
        components.append(describe(QString::fromLatin1(form.skinTree().className), &form));
        for (QWidget* widget : form.components())
            components.append(describe(ui::skinClassName(widget), widget));
        if (!writeOutputFile(treePath, QJsonDocument(components).toJson(QJsonDocument::Indented)))
            return kExitBadInput;
    }
    return kExitOk;
}

ToolCommand previewCommand() {
    ToolCommand command;
    command.name = "preview";
    command.usage = "preview SKIN.txt|SKIN.block|LAUNCHER -o OUT.png [--tree OUT.json]";
    command.summary = "render a skin as the player sees it (offscreen, no network) and list its components";
    command.run = [command](const QStringList& args) { return runPreview(command, args); };
    // The platform variable must be set before QApplication is constructed, because the
    // constructor picks the display plugin. A QApplication is required at all because the preview
    // creates widgets.
    command.makeApplication = [](int& argc, char** argv) -> std::unique_ptr<QCoreApplication> {
        // Always offscreen: the preview must work without a display.
        qputenv("QT_QPA_PLATFORM", "offscreen");
        return std::make_unique<QApplication>(argc, argv);
    };
    return command;
}

}  // namespace

ORU_SKIN_COMMAND(previewCommand);

}  // namespace oru::skintool
