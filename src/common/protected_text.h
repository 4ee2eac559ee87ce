// Protected texts: Base64 of an 8-byte marker followed by an XXTEA body, and the protected file form.
#pragma once

#include <QByteArray>
#include <QString>

namespace oru::common {

// Returns the deciphered text, or the input unchanged when it does not carry the marker.
// A marked text whose length check fails becomes empty.
QString DecodeProtectedText(const QString& text, const QByteArray& marker, const QByteArray& key);
// The inverse, for peers that produce protected texts (dev server, tests).
QString EncodeProtectedText(const QString& text, const QByteArray& marker, const QByteArray& key);

// Writes marker + XXTEA(UTF-8 of text) to path, replacing the file. Returns false when it cannot be written.
bool WriteProtectedFile(const QString& path, const QString& text, const QByteArray& marker, const QByteArray& key);
// Reads a file written by WriteProtectedFile; empty when it is not one.
QString ReadProtectedFile(const QString& path, const QByteArray& marker, const QByteArray& key);

}  // namespace oru::common
