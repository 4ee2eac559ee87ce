// Unpacks an archive with our own code: zip through ZipExtractor, RAR through the unrar-compatible library's
// interface; prints the seconds it took. Usage: oru-bench-unpack zip|rar ARCHIVE FOLDER
#include <QCoreApplication>
#include <QElapsedTimer>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/process_memory.h"
#include "unrar/unrar.h"
#include "update/zip_extractor.h"

namespace {

// Times one extraction per process, from before the archive is opened until the last entry is
// done, and prints only the seconds to standard output, so a script can read them. Failures go to
// standard error with exit code 1, wrong arguments with 2. The RAR path walks the archive entry by
// entry and closes the handle on each path after a successful open.
bool unrarAll(const char* archive, const char* folder) {
    RAROpenArchiveDataEx open{};
    open.ArcName = const_cast<char*>(archive);
    open.OpenMode = RAR_OM_EXTRACT;
    HANDLE handle = RAROpenArchiveEx(&open);
    if (!handle)
        return false;
    auto header = std::make_unique<RARHeaderDataEx>();
    bool ok = true;
    int rc = 0;
    // Each header must be followed by a process call, which moves the archive on to the next
    // entry. The call stands before the && ok, so entries after a failed one are still extracted
    // while ok stays false.
    while ((rc = RARReadHeaderEx(handle, header.get())) == 0)
        ok = RARProcessFile(handle, RAR_EXTRACT, const_cast<char*>(folder), nullptr) == 0 && ok;
    RARCloseArchive(handle);
    // The loop ends on any non-zero code, and only the end-of-archive code means that all headers
    // were read.
    return ok && rc == ERAR_END_ARCHIVE;
}

}  // namespace

int main(int argc, char** argv) {
    oru::platform::UseOneHeap();  // as the launcher runs
    QCoreApplication app(argc, argv);
    if (argc != 4 || (std::strcmp(argv[1], "zip") != 0 && std::strcmp(argv[1], "rar") != 0)) {
        std::fprintf(stderr, "usage: oru-bench-unpack zip|rar ARCHIVE FOLDER\n");
        return 2;
    }
    QElapsedTimer clock;
    clock.start();
    if (std::strcmp(argv[1], "zip") == 0) {
        oru::update::ZipExtractor extractor;
        extractor.setLimits({1000, 0});
        if (!extractor.extract(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]))) {
            std::fprintf(stderr, "oru-bench-unpack: %s\n", qPrintable(extractor.errorText()));
            return 1;
        }
    } else if (!unrarAll(argv[2], argv[3])) {
        std::fprintf(stderr, "oru-bench-unpack: RAR extraction failed\n");
        return 1;
    }
    std::printf("%.3f\n", clock.nsecsElapsed() / 1e9);
    return 0;
}
