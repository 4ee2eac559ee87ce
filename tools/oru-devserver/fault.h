// A fault that oru-devserver injects into the answers of one endpoint.
#pragma once

#include <QByteArray>
#include <QString>

class QTcpSocket;

namespace oru::devserver {

// What a fault does to one answer: another status and body (when `replaced`), a delay before it, or a TCP reset
// instead of it.
struct FaultEffect {
    bool replaced = false;
    int status = 200;
    QByteArray body;
    int delayMs = 0;
    bool reset = false;
};

struct Fault {
    enum class Kind { None, Status500, Delay, Garbage, Empty, Reset };
    Kind kind = Kind::None;
    int delayMs = 0;
    int remaining = -1;  // how many more requests it applies to; -1 = every request

    // "none", "500", "delay:MS", "garbage", "empty", "reset", each optionally followed by "*COUNT".
    static bool parse(const QString& text, Fault* fault);
    QString toString() const;
    bool active() const { return kind != Kind::None && remaining != 0; }
    // Counts one answer against the fault and says what it does to it; "empty" sends `emptyBody`.
    FaultEffect apply(const QByteArray& emptyBody = QByteArray());
};

// Closes with a TCP reset rather than an orderly shutdown.
void ResetConnection(QTcpSocket* socket);

}  // namespace oru::devserver
