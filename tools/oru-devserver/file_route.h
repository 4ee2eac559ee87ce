// oru-devserver's static files: /files/NAME from <folder>/files/, whole or as one byte range.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

namespace oru::devserver {

struct FileAnswer {
    int status = 404;
    QByteArray body;                               // the answer's text when it carries no file
    QList<QPair<QByteArray, QByteArray>> headers;  // besides Content-Length
    QString path;                                  // the file whose stretch is the body (200, 206)
    qint64 offset = 0;
    qint64 length = 0;
};

// `name`: the decoded path below /files/. A name that leaves the files folder (.., an absolute path, a link to
// elsewhere) or names no regular file is 404. `range`: the request's Range header, empty when none: 200 without one,
// 206 with Content-Range for one satisfiable range, 416 when it starts at or after the end. The body is left to the
// caller to stream from path.
FileAnswer ServeFile(const QString& filesDir, const QString& name, const QByteArray& range);

}  // namespace oru::devserver
