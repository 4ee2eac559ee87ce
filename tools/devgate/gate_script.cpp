// Line-by-line reader of development gate scripts.
#include "devgate/gate_script.h"

#include <QStringList>
#include <limits>

namespace oru::devgate {
namespace {

constexpr int kMaxDelayMs = 600000;
constexpr int kMaxBytes = 64 * 1024 * 1024;

QByteArray unescape(const QString& text) {
    const QByteArray raw = text.toUtf8();
    QByteArray out;
    for (qsizetype i = 0; i < raw.size(); ++i) {
        if (raw[i] != '\\' || i + 1 == raw.size()) {
            out.append(raw[i]);
            continue;
        }
        const char next = raw[++i];
        out.append(next == 'r' ? '\r' : next == 'n' ? '\n' : next == 't' ? '\t' : next);
    }
    return out;
}

bool parseInt(const QString& text, qint64 low, qint64 high, qint64* value) {
    bool ok = false;
    const qint64 v = text.toLongLong(&ok);
    if (!ok || v < low || v > high)
        return false;
    *value = v;
    return true;
}

}  // namespace

bool ParseGateScript(const QString& text, GateScript* script, QString* error) {
    GateScript result;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int index = 0; index < lines.size(); ++index) {
        const QString line = lines[index].trimmed();
        if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
            continue;
        auto fail = [&](const QString& why) {
            if (error)
                *error = QStringLiteral("line %1: %2").arg(index + 1).arg(why);
            return false;
        };
        const qsizetype space = line.indexOf(QLatin1Char(' '));
        const QString command = space < 0 ? line : line.left(space);
        const QString rest = space < 0 ? QString() : line.mid(space + 1).trimmed();
        const QStringList args = rest.split(QLatin1Char(' '), Qt::SkipEmptyParts);

        GateScriptStep step;
        qint64 value = 0;
        if (command == QLatin1String("token")) {
            if (rest == QLatin1String("normal"))
                result.greeting = GateScript::Greeting::Token;
            else if (rest == QLatin1String("none"))
                result.greeting = GateScript::Greeting::None;
            else if (rest == QLatin1String("bad"))
                result.greeting = GateScript::Greeting::Bad;
            else
                return fail(QStringLiteral("token takes normal, none or bad"));
            continue;
        } else if (command == QLatin1String("delay")) {
            if (args.size() != 1 || !parseInt(args[0], 0, kMaxDelayMs, &value))
                return fail(QStringLiteral("delay takes milliseconds (0 to %1)").arg(kMaxDelayMs));
            step.kind = GateScriptStep::Kind::Delay;
            step.number = static_cast<int>(value);
        } else if (command == QLatin1String("message")) {
            step.kind = GateScriptStep::Kind::Message;
            qint64 ident = 0, recog = 0;
            if (args.size() < 2 || !parseInt(args[0], 0, 65535, &ident) ||
                !parseInt(args[1], std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max(), &recog))
                return fail(QStringLiteral("message takes IDENT RECOG [PARAM TAG SERIES] [BODY]"));
            step.message.Ident = static_cast<uint16_t>(ident);
            step.message.Recog = static_cast<int32_t>(recog);
            int bodyFrom = 2;
            qint64 p = 0, t = 0, s = 0;
            if (args.size() >= 5 && parseInt(args[2], 0, 65535, &p) && parseInt(args[3], 0, 65535, &t) &&
                parseInt(args[4], 0, 65535, &s)) {
                step.message.Param = static_cast<uint16_t>(p);
                step.message.Tag = static_cast<uint16_t>(t);
                step.message.Series = static_cast<uint16_t>(s);
                bodyFrom = 5;
            }
            step.body = args.mid(bodyFrom).join(QLatin1Char(' '));
        } else if (command == QLatin1String("action")) {
            step.kind = GateScriptStep::Kind::Action;
            step.text = unescape(rest);
        } else if (command == QLatin1String("raw")) {
            if (rest.isEmpty())
                return fail(QStringLiteral("raw takes the text to send"));
            step.kind = GateScriptStep::Kind::Raw;
            step.text = unescape(rest);
        } else if (command == QLatin1String("garbage") || command == QLatin1String("flood")) {
            if (args.size() != 1 || !parseInt(args[0], 1, kMaxBytes, &value))
                return fail(QStringLiteral("%1 takes a byte count (1 to %2)").arg(command).arg(kMaxBytes));
            step.kind =
                command == QLatin1String("garbage") ? GateScriptStep::Kind::Garbage : GateScriptStep::Kind::Flood;
            step.number = static_cast<int>(value);
        } else if (command == QLatin1String("split")) {
            if (rest != QLatin1String("on") && rest != QLatin1String("off"))
                return fail(QStringLiteral("split takes on or off"));
            step.kind = GateScriptStep::Kind::Split;
            step.on = rest == QLatin1String("on");
        } else if (command == QLatin1String("drop")) {
            step.kind = GateScriptStep::Kind::Drop;
        } else {
            return fail(QStringLiteral("unknown command \"%1\"").arg(command));
        }
        result.steps.append(step);
    }
    *script = result;
    return true;
}

QString GateScriptHelp() {
    return QStringLiteral(
        "Gate script: <folder>/gate-script-PORT.txt, else <folder>/gate-script.txt, read at every connection.\n"
        "One command per line; blank lines and lines starting with '#' are ignored. Commands run in order\n"
        "once the launcher's answer to the token has been checked (at once with 'token none').\n"
        "  token normal|none|bad   greeting at connect: a real token (default), nothing, or a non-token\n"
        "  delay MS                wait MS milliseconds\n"
        "  message IDENT RECOG [PARAM TAG SERIES] [BODY]\n"
        "                          a message packet: enciphered header, then the body gate-encoded\n"
        "  action TEXT             an action packet #+TEXT!\n"
        "  raw TEXT                TEXT as is (\\r \\n \\t \\\\ escapes), no framing\n"
        "  garbage N               N random bytes without '#' or '!'\n"
        "  flood N                 N bytes of 'x' (no '!'), written in 16 KiB pieces\n"
        "  split on|off            write each later packet in two halves, 50 ms apart\n"
        "  drop                    close the connection\n"
        "Each connection logs 'gate 127.0.0.1:PORT handshake ok' or 'gate 127.0.0.1:PORT handshake failed: WHY'.\n");
}

}  // namespace oru::devgate
