// Streams one stretch of a file to a devserver connection after its answer head, at a given rate and optionally
// cut off after some bytes, so large files never sit in memory.
#pragma once

#include <QElapsedTimer>
#include <QFile>
#include <QObject>
#include <QTimer>

class QTcpSocket;

namespace oru::devserver {

class FileSender : public QObject {
    Q_OBJECT

public:
    // Owned by the socket. rate 0: unlimited; dropAfter -1: never.
    FileSender(QTcpSocket* socket, const QString& path, qint64 offset, qint64 length, qint64 rate, qint64 dropAfter);

    // Writes `head` and starts sending; false (and the connection closed) when the file cannot be read.
    bool start(const QByteArray& head);

private:
    void pump();
    void close();

    QTcpSocket* m_socket;
    QFile m_file;
    qint64 m_offset;
    qint64 m_left;
    qint64 m_rate;
    qint64 m_dropAfter;
    qint64 m_sent = 0;
    bool m_closing = false;
    QElapsedTimer m_clock;
    QTimer m_wait;
};

}  // namespace oru::devserver
