// What a later start sends over a running launcher's activation socket, and how much of it is read.
#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace oru::platform {

// Any local process may connect, so the reader takes no more than this of what it sends.
constexpr qint64 kActivationReadLimit = 64;

// The line a later start writes.
QByteArray ActivationRequestText();
// True when the bytes read so far hold a whole line: the connection asks for the splash window.
bool IsActivationRequest(QByteArrayView received);

}  // namespace oru::platform
