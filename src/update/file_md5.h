// MD5 of a file on disk, read in large chunks, and how MD5 texts are compared.
#pragma once

#include <QString>

namespace oru::update {

// Lower-case hexadecimal MD5 of the file's bytes; false (with *error) when it cannot be read.
bool FileMd5Hex(const QString& path, QString* hex, QString* error = nullptr);

// Two MD5 texts name the same digest when they match ignoring letter case and surrounding blanks.
bool SameMd5Text(const QString& a, const QString& b);

}  // namespace oru::update
