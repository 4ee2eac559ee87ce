// For targets whose parser reads a path: the input goes to one file in a folder of this process.
#pragma once

#include <unistd.h>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdlib>

namespace oru::fuzzing {

// Writes the bytes to <temp>/oru-fuzz-<pid>/<name> and returns that path.
inline QString writeScratchFile(const char* name, const uint8_t* data, size_t size) {
    static const QString folder = QDir::temp().filePath(QStringLiteral("oru-fuzz-%1").arg(::getpid()));
    static const bool made = QDir().mkpath(folder);
    const QString path = folder + u'/' + QLatin1String(name);
    QFile file(path);
    if (!made || !file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        std::abort();
    file.write(reinterpret_cast<const char*>(data), static_cast<qint64>(size));
    return path;
}

}  // namespace oru::fuzzing
