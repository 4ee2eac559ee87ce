// The central directory of a zip file: every entry's name, sizes, checksum, attributes and where its data lies.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QtGlobal>

class QIODevice;

namespace oru::update {

struct ZipEntry {
    QString name;        // decoded: UTF-8 with the UTF-8 flag or a Unicode path field, else the ANSI code page
    QByteArray rawName;  // the stored bytes
    bool utf8Flag = false;
    bool validName = true;  // false: flagged as UTF-8 but the bytes are not
    bool directory = false;
    bool symlink = false;
    bool encrypted = false;
    quint16 method = 0;
    quint16 flags = 0;
    quint8 hostSystem = 0;  // high byte of "version made by": 0 FAT, 3 Unix, 10 NTFS, 19 OS X
    quint32 externalAttributes = 0;
    quint32 crc32 = 0;
    quint64 compressedSize = 0;
    quint64 size = 0;
    quint64 localHeaderOffset = 0;
    quint64 dataOffset = 0;  // first byte of the compressed data, after the local header
    qint64 mtime = 0;        // seconds since 1970 (UTC); 0 when the archive gives no valid time

    // Permission bits the file gets: the stored Unix bits without set-uid, set-gid and sticky, or read-only from
    // the DOS attribute; always readable by its owner.
    quint32 permissions() const;
};

struct ZipDirectory {
    QList<ZipEntry> entries;  // in central directory order
    quint64 centralDirectoryOffset = 0;
};

// Reads the central directory and every entry's local header position. False with an error text when the file is
// not a zip archive, is truncated, or its entries point outside the file or into each other.
bool readZipDirectory(QIODevice& file, ZipDirectory& directory, QString* error);

}  // namespace oru::update
