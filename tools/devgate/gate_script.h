// The script a development gate plays to each connection: what it greets with and what it sends afterwards.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "gatelink/default_message.h"

namespace oru::devgate {

struct GateScriptStep {
    enum class Kind { Delay, Message, Action, Raw, Garbage, Flood, Split, Drop };
    Kind kind = Kind::Delay;
    int number = 0;                     // Delay: milliseconds; Garbage, Flood: bytes
    bool on = false;                    // Split
    gatelink::TDefaultMessage message;  // Message
    QString body;                       // Message: the text after the header (gate-encoded when sent)
    QByteArray text;                    // Action, Raw
};

struct GateScript {
    enum class Greeting {
        Token,  // a real enciphered token; the answer is checked
        None,   // nothing at connect
        Bad,    // a greeting that is not a token
    };
    Greeting greeting = Greeting::Token;
    QList<GateScriptStep> steps;
};

// Parses a script; false with *error ("line N: ...") when a line is not understood.
bool ParseGateScript(const QString& text, GateScript* script, QString* error);

// The script format, for --help texts.
QString GateScriptHelp();

}  // namespace oru::devgate
