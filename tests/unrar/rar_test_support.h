// Helpers shared by the RAR tests: archive files in a temporary folder, listing and extraction through the
// library's interface, and a picture of a folder tree (hidden files and links included).
#pragma once

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "support/test_files.h"
#include "unrar/rar_writer.h"
#include "unrar/unrar.h"

namespace oru::testing {

struct ListedHeader {
    QString name;
    unsigned flags = 0;
    unsigned long long packSize = 0;
    unsigned long long unpSize = 0;
    unsigned crc = 0;
    unsigned hostOs = 0;
    unsigned attributes = 0;
};

struct ReadResult {
    int openResult = 0;
    std::vector<ListedHeader> headers;
    std::vector<int> processResults;
    int endResult = 0;  // what the last RARReadHeaderEx answered
};

inline QString wideName(const wchar_t* text) {
    return QString::fromWCharArray(text);
}

// Opens `path` in `mode`, reads every header and applies `operation` (extracting into `dest`).
inline ReadResult readArchive(const QString& path, unsigned mode, int operation = RAR_SKIP, const QString& dest = {}) {
    ReadResult result;
    std::wstring wpath = path.toStdWString();
    RAROpenArchiveDataEx open{};
    open.ArcNameW = wpath.data();
    open.OpenMode = mode;
    HANDLE handle = RAROpenArchiveEx(&open);
    result.openResult = static_cast<int>(open.OpenResult);
    if (!handle)
        return result;
    auto header = std::make_unique<RARHeaderDataEx>();
    std::wstring wdest = dest.toStdWString();
    for (int guard = 0; guard < 10000; ++guard) {
        *header = RARHeaderDataEx{};
        result.endResult = RARReadHeaderEx(handle, header.get());
        if (result.endResult != 0)
            break;
        result.headers.push_back({wideName(header->FileNameW), header->Flags,
                                  header->PackSize | static_cast<unsigned long long>(header->PackSizeHigh) << 32,
                                  header->UnpSize | static_cast<unsigned long long>(header->UnpSizeHigh) << 32,
                                  header->FileCRC, header->HostOS, header->FileAttr});
        result.processResults.push_back(
            RARProcessFileW(handle, operation, dest.isEmpty() ? nullptr : wdest.data(), nullptr));
    }
    EXPECT_EQ(RARCloseArchive(handle), 0);
    return result;
}

inline QString writeArchive(const QString& folder, const QString& name, const QByteArray& bytes) {
    const QString path = folder + "/" + name;
    writeAll(path, bytes);
    return path;
}

}  // namespace oru::testing
