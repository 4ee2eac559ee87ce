// The launcher's password codec: Blowfish-CBC with an 8-byte IV in front, its own partial-block rule, CFB-8 below
// 8 bytes; texts travel as UTF-16LE inside Base64.
#pragma once

#include <QByteArray>
#include <QIODevice>
#include <QString>
#include <optional>

namespace oru::config {

// Raw byte operations; std::nullopt when the password is empty or the cipher fails.
std::optional<QByteArray> BlowfishEncryptRaw(const QByteArray& plain, const QString& password);
std::optional<QByteArray> BlowfishDecryptRaw(const QByteArray& cipher, const QString& password);

// Decrypts the whole cipher device from its start and writes the plain bytes at plain's position.
bool BlowfishDecryptStream(QIODevice& cipher, QIODevice& plain, const QString& password);
QString BlowfishEncryptText(const QString& text, const QString& password);
QString BlowfishDecryptText(const QString& base64, const QString& password);
QString BlowfishEncryptBytes(const QByteArray& bytes, const QString& password);

// The same with the site settings' settings password and launch password.
QString EncryptSettingsText(const QString& text);
QString DecryptSettingsText(const QString& base64);
QString EncryptLaunchBytes(const QByteArray& bytes);

}  // namespace oru::config
