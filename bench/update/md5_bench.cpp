// Verifies files as the update back-ends do and prints "DIGEST  FILE" lines like md5sum:
//   oru-md5-bench [--threads N] FILE...   (N files at once; default 1)
#include <QCoreApplication>
#include <QStringList>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "update/file_md5.h"

int main(int argc, char** argv) {
    int threads = 1;
    QStringList files;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            threads = std::atoi(argv[++i]);
        else
            files.append(QString::fromLocal8Bit(argv[i]));
    }
    if (files.isEmpty() || threads < 1) {
        std::fprintf(stderr, "usage: oru-md5-bench [--threads N] FILE...\n");
        return 2;
    }
    const QStringList digests = oru::update::FilesMd5Hex(files, threads);
    int rc = 0;
    for (qsizetype i = 0; i < files.size(); ++i) {
        if (digests[i].isEmpty())
            rc = 1;
        std::printf("%s  %s\n", qPrintable(digests[i]), qPrintable(files[i]));
    }
    return rc;
}
