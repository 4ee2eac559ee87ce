// MD5 of a file on disk, read in large chunks, and how MD5 texts are compared.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::update {

// Lower-case hexadecimal MD5 of the file's bytes; false (with *error) when it cannot be read.
bool FileMd5Hex(const QString& path, QString* hex, QString* error = nullptr);

// Hashes what can be read from the open descriptor `in` to its end, writing every byte to `out` as well unless it
// is -1; *hex gets the lower-case digest. False with *error on a read or write error.
bool Md5OfDescriptor(int in, int out, QString* hex, QString* error);

// The lower-case hex MD5 of every file, in order, verified on up to `threads` threads at once (0: one per core);
// an unreadable file gives an empty text.
QStringList FilesMd5Hex(const QStringList& paths, int threads = 0);

// Two MD5 texts name the same digest when they match ignoring letter case and surrounding blanks.
bool SameMd5Text(const QString& a, const QString& b);

}  // namespace oru::update
