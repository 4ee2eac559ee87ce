// Downloads one URL into a file through the network layer (Request + FileSink), as the installer does; prints the
// seconds it took. Usage: oru-bench-fetch URL FILE
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <cstdio>

#include "net/file_sink.h"
#include "net/request.h"
#include "net/wait_for.h"
#include "platform/process_memory.h"

int main(int argc, char** argv) {
    oru::platform::UseOneHeap();  // as the launcher runs
    QCoreApplication app(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: oru-bench-fetch URL FILE\n");
        return 2;
    }
    const QString target = QString::fromLocal8Bit(argv[2]);
    QFile::remove(target);
    QFile::remove(target + QStringLiteral(".part"));
    oru::net::RequestOptions options;
    options.url = QUrl(QString::fromLocal8Bit(argv[1]));
    options.maxRedirects = 5;
    QElapsedTimer clock;
    clock.start();
    oru::net::Request request(options, std::make_unique<oru::net::FileSink>(target));
    const oru::net::Result result = oru::net::waitFor(request);
    if (!result.ok) {
        std::fprintf(stderr, "oru-bench-fetch: %s\n", qPrintable(result.error));
        return 1;
    }
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e9);
    return 0;
}
