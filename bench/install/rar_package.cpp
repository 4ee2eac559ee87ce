// Writes a RAR 5 archive of stored entries from every file below a folder, with our own test writer, for the RAR
// unpacking benchmark. Usage: oru-bench-rar-package FOLDER ARCHIVE
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <cstdio>

#include "unrar/rar_writer.h"

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: oru-bench-rar-package FOLDER ARCHIVE\n");
        return 2;
    }
    const QDir root(QString::fromLocal8Bit(argv[1]));
    QList<oru::testing::RarEntrySpec> entries;
    QDirIterator it(root.path(), QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        QFile file(it.next());
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        entries.append(oru::testing::RarEntrySpec(root.relativeFilePath(file.fileName()).toUtf8(), file.readAll()));
    }
    const QByteArray bytes = oru::testing::buildRar(oru::testing::RarVersion::Rar5, entries);
    entries.clear();
    QFile out(QString::fromLocal8Bit(argv[2]));
    return out.open(QIODevice::WriteOnly) && out.write(bytes) == bytes.size() ? 0 : 1;
}
