// Streaming of /files/ bodies, paced by what the socket has taken.
#include "file_sender.h"

#include <QTcpSocket>
#include <algorithm>

namespace oru::devserver {

namespace {

constexpr qint64 kChunk = 256 * 1024;
constexpr qint64 kBuffered = 1024 * 1024;  // what may wait in the socket before we read more
constexpr int kIdleMs = 10000;

}  // namespace

FileSender::FileSender(QTcpSocket* socket,
                       const QString& path,
                       qint64 offset,
                       qint64 length,
                       qint64 rate,
                       qint64 dropAfter)
    : QObject(socket),
      m_socket(socket),
      m_file(path),
      m_offset(offset),
      m_left(length),
      m_rate(rate),
      m_dropAfter(dropAfter) {
    m_wait.setSingleShot(true);
    connect(&m_wait, &QTimer::timeout, this, &FileSender::pump);
    connect(socket, &QTcpSocket::bytesWritten, this, &FileSender::pump);
}

bool FileSender::start(const QByteArray& head) {
    if (!m_file.open(QIODevice::ReadOnly) || !m_file.seek(m_offset)) {
        m_socket->abort();
        return false;
    }
    m_socket->write(head);
    m_clock.start();
    pump();
    return true;
}

void FileSender::close() {
    // An orderly close: what was written still reaches the peer, which then sees the body end early or complete.
    m_closing = true;
    m_socket->disconnectFromHost();
}

void FileSender::pump() {
    if (m_closing)
        return;
    // The connection's lifetime bound becomes an idle bound while data moves.
    if (auto* idle = m_socket->findChild<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        idle->start(kIdleMs);
    while (m_socket->bytesToWrite() < kBuffered) {
        if (m_left == 0 || (m_dropAfter >= 0 && m_sent >= m_dropAfter)) {
            close();
            return;
        }
        qint64 allowed = std::min(kChunk, m_left);
        if (m_dropAfter >= 0)
            allowed = std::min(allowed, m_dropAfter - m_sent);
        if (m_rate > 0) {
            const qint64 budget = m_rate * std::max<qint64>(m_clock.elapsed(), 1) / 1000 - m_sent;
            if (budget <= 0) {
                // Wait until the budget covers a small chunk again.
                const qint64 waitMs = std::max<qint64>(1, std::min<qint64>(kChunk, m_rate / 50 + 1) * 1000 / m_rate);
                m_wait.start(static_cast<int>(std::min<qint64>(waitMs, 1000)));
                return;
            }
            allowed = std::min(allowed, budget);
        }
        const QByteArray chunk = m_file.read(allowed);
        if (chunk.isEmpty()) {
            m_socket->abort();  // the file shrank under us
            return;
        }
        m_socket->write(chunk);
        m_sent += chunk.size();
        m_left -= chunk.size();
    }
}

}  // namespace oru::devserver
