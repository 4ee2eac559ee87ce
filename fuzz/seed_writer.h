// What the seed programs share: writing a target's seeds under the corpus root given on the command line.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <cstdio>
#include <cstdlib>

namespace oru::fuzzing {

class SeedWriter {
public:
    // Usage: <program> <corpus root>; every target's seeds go to <root>/<target>/.
    SeedWriter(int argc, char** argv) {
        if (argc != 2) {
            std::fprintf(stderr, "usage: %s CORPUS_ROOT\n", argv[0]);
            std::exit(2);
        }
        m_root = QString::fromLocal8Bit(argv[1]);
    }

    void write(const char* target, const char* name, const QByteArray& bytes) {
        const QDir folder(m_root + u'/' + QLatin1String(target));
        if (!QDir().mkpath(folder.path())) {
            std::fprintf(stderr, "cannot make %s\n", qPrintable(folder.path()));
            std::exit(1);
        }
        QFile file(folder.filePath(QLatin1String(name)));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
        ++m_written;
    }

    int finish() const {
        std::printf("%d seeds written under %s\n", m_written, qPrintable(m_root));
        return 0;
    }

private:
    QString m_root;
    int m_written = 0;
};

}  // namespace oru::fuzzing
