// The launcher's password codec: Blowfish-CBC with an 8-byte IV in front, its own partial-block rule, CFB-8 below
// 8 bytes; texts travel as UTF-16LE inside Base64.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

#include "config/site_settings.h"

namespace oru::config {

// The Blowfish key a password stands for: its UTF-16LE bytes, or their SHA-1 digest when longer than 56 bytes.
QByteArray BlowfishDeriveKey(const QString& password);
// The codec over a derived key and a given 8-byte IV, for fixed outputs in tests and tools.
QByteArray BlowfishEncryptWithKey(const QByteArray& plain, const QByteArray& key, const QByteArray& iv);
QByteArray BlowfishDecryptWithKey(const QByteArray& cipher, const QByteArray& key);

// Raw byte operations (fresh random IV); std::nullopt when the password is empty or the cipher fails.
std::optional<QByteArray> BlowfishEncryptRaw(const QByteArray& plain, const QString& password);
std::optional<QByteArray> BlowfishDecryptRaw(const QByteArray& cipher, const QString& password);

// Decrypts the whole cipher device from its start and writes the plain bytes at plain's position.
bool BlowfishDecryptStream(QIODevice& cipher, QIODevice& plain, const QString& password);
QString BlowfishEncryptText(const QString& text, const QString& password);
QString BlowfishDecryptText(const QString& base64, const QString& password);
QString BlowfishEncryptBytes(const QByteArray& bytes, const QString& password);

// The same with the codec section's settings password and launch password.
QString EncryptSettingsText(const QString& text, const CodecPasswords& codec);
QString DecryptSettingsText(const QString& base64, const CodecPasswords& codec);
QString EncryptLaunchBytes(const QByteArray& bytes, const CodecPasswords& codec);

}  // namespace oru::config
