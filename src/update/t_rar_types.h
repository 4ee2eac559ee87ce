// The enumerations and records of the RAR component: operations, replace actions, listed entries, progress and
// the information gathered about an archive.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace oru::update {

enum TRAROperation { roLoadDLL = 0, roOpenArchive = 1, roCloseArchive = 2, roListFiles = 3, roExtract = 4, roTest = 5 };

// shouldExtract starts from rrSkip before it asks, so a handler has to choose rrOverwrite
// explicitly.
enum TRARReplaceAction { rrCancel = 0, rrOverwrite = 1, rrSkip = 2 };

// processLoop fills this record by position, so the order of the members must match the
// initializer there.
struct TRARFileItem {
    QByteArray FileName;  // ANSI form
    QString FileNameW;
    qint64 CompressedSize = 0;
    qint64 UnCompressedSize = 0;
    QString HostOS;
    QString CRC32;  // lower-case hexadecimal without leading zeros
    quint32 Attributes = 0;
    QString Comment;
    QDateTime Time;
    quint32 CompressionStrength = 0;
    // Ten times the major version plus the minor one: 29 stands for 2.9.
    quint32 ArchiverVersion = 0;
    bool Encrypted = false;
};

// onCallback adds every unpacked block to both done counters. The file's counter restarts with
// each entry, the archive's with each opening.
struct TRARProgressInfo {
    qint64 FileBytesDone = 0;
    qint64 FileBytesTotal = 0;
    QString FileName;
    qint64 ArchiveSizeDone = 0;
    qint64 ArchiveSizeTotal = 0;
};

// Describes either side of a replace question: the file on disk with its full path, or the archive
// entry with its name inside the archive. shouldExtract fills it by position.
struct TRARReplaceData {
    QString FileName;
    qint64 Size = 0;
    QDateTime Time;
};

struct TRARArchiveInformation {
    QString FileName;
    int ArchiverMajorVersion = 0;
    int ArchiverMinorVersion = 0;
    qint64 DictionarySize = 0;
    bool Encryption = false;
    bool Solid = false;
    QString HostOS;
    int TotalFiles = 0;
    qint64 CompressedSize = 0;
    qint64 UnCompressedSize = 0;
    bool HeaderEncrypted = false;
    bool MultiVolume = false;
    bool ArchiveComment = false;
    bool FileComment = false;
    QString Comment;
    bool Signed = false;
    bool Locked = false;
    bool Recovery = false;
    bool fOpened = false;
    bool fSFX = false;
};

}  // namespace oru::update
