// A fault that oru-devserver injects into the answers of one endpoint.
#include "fault.h"

#include <sys/socket.h>
#include <QStringList>
#include <QTcpSocket>

namespace oru::devserver {

// Converts injected faults between their text form and a Fault, and spends them on answers. parse
// fills a local Fault and copies it out only on success, so a refused text leaves the caller's
// value alone; toString writes the same syntax back. apply turns an active fault into a
// FaultEffect and counts it down. ResetConnection closes a socket with a TCP reset, the outcome
// that the reset flag of an effect asks for.
bool Fault::parse(const QString& text, Fault* fault) {
    Fault f;
    QString kind = text.trimmed();
    const qsizetype star = kind.indexOf(u'*');
    if (star >= 0) {
        bool ok = false;
        // "500*2" splits into kind "500" and remaining 2. A count of 0 is accepted and gives a
        // fault that is never active.
        f.remaining = kind.mid(star + 1).toInt(&ok);
        if (!ok || f.remaining < 0)
            return false;
        kind = kind.left(star);
    }
    // An empty text counts as "none".
    if (kind.isEmpty() || kind == QLatin1String("none")) {
        f.kind = Kind::None;
    } else if (kind == QLatin1String("500")) {
        f.kind = Kind::Status500;
    } else if (kind.startsWith(QLatin1String("delay:"))) {
        bool ok = false;
        f.delayMs = kind.mid(6).toInt(&ok);
        // Delays run from 0 to 600000 ms, which is ten minutes.
        if (!ok || f.delayMs < 0 || f.delayMs > 600000)
            return false;
        f.kind = Kind::Delay;
    } else if (kind == QLatin1String("garbage")) {
        f.kind = Kind::Garbage;
    } else if (kind == QLatin1String("empty")) {
        f.kind = Kind::Empty;
    } else if (kind == QLatin1String("reset")) {
        f.kind = Kind::Reset;
    } else {
        return false;
    }
    *fault = f;
    return true;
}

QString Fault::toString() const {
    QString s;
    switch (kind) {
        case Kind::None:
            return QStringLiteral("none");
        case Kind::Status500:
            s = QStringLiteral("500");
            break;
        case Kind::Delay:
            s = QStringLiteral("delay:%1").arg(delayMs);
            break;
        case Kind::Garbage:
            s = QStringLiteral("garbage");
            break;
        case Kind::Empty:
            s = QStringLiteral("empty");
            break;
        case Kind::Reset:
            s = QStringLiteral("reset");
            break;
    }
    // Only a counted fault gets the "*COUNT" suffix; "none" has returned earlier and loses its
    // count.
    return remaining >= 0 ? s + QStringLiteral("*%1").arg(remaining) : s;
}

FaultEffect Fault::apply(const QByteArray& emptyBody) {
    FaultEffect effect;
    if (!active())
        return effect;
    // An unlimited fault stays at -1. With "500*2" the count goes 2, 1, 0, and the third answer is
    // left untouched by the active() check.
    if (remaining > 0)
        --remaining;
    switch (kind) {
        case Kind::Status500:
            effect = {true, 500, QByteArray("{\"error\":\"injected\"}")};
            break;
        case Kind::Delay:
            // replaced stays false here, so the effect only postpones the regular answer.
            effect.delayMs = delayMs;
            break;
        case Kind::Garbage:
            effect = {true, 200, QByteArray("\x00\xff\xfe<html>not json", 19)};
            break;
        case Kind::Empty:
            effect = {true, 200, emptyBody};
            break;
        case Kind::Reset:
            effect.reset = true;
            break;
        case Kind::None:
            break;
    }
    return effect;
}

void ResetConnection(QTcpSocket* socket) {
    const qintptr fd = socket->socketDescriptor();
    if (fd >= 0) {
        // Linger switched on with a time of 0 makes the close drop unsent data and send a reset.
        // It has to be set before abort() gives up the descriptor.
        struct linger lg {
            1, 0
        };
        ::setsockopt(static_cast<int>(fd), SOL_SOCKET, SO_LINGER, &lg, sizeof lg);
    }
    socket->abort();
}

}  // namespace oru::devserver
