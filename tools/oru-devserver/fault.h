// A fault that oru-devserver injects into the answers of one endpoint.
#pragma once

#include <QString>

namespace oru::devserver {

struct Fault {
    enum class Kind { None, Status500, Delay, Garbage, Empty, Reset };
    Kind kind = Kind::None;
    int delayMs = 0;
    int remaining = -1;  // how many more requests it applies to; -1 = every request

    // "none", "500", "delay:MS", "garbage", "empty", "reset", each optionally followed by "*COUNT".
    static bool parse(const QString& text, Fault* fault);
    QString toString() const;
    bool active() const { return kind != Kind::None && remaining != 0; }
};

}  // namespace oru::devserver
