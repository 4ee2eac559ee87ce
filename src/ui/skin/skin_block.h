// The skin block of a launcher file: the form stream, zlib-compressed, then enciphered with the skin password.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "config/site_settings.h"
#include "ui/skin/component.h"
#include "ui/skin/form_stream.h"

namespace oru::ui {

// Upper bound of an inflated form stream; real skins stay far below it.
constexpr qsizetype kSkinMaxStreamSize = 64 * 1024 * 1024;
// Upper bound of a skin block taken from a launcher file.
constexpr qsizetype kSkinMaxBlockSize = 64 * 1024 * 1024;

// Decrypts with the password codec and inflates the zlib stream. nullopt when decryption or inflation fails (a
// wrong password lands here) or the stream would be larger than maxSize.
std::optional<QByteArray> decodeSkinBlock(const QByteArray& block, const QString& password,
                                          qsizetype maxSize = kSkinMaxStreamSize);

// Compresses (zlib, best compression) and encrypts. With an 8-byte iv the block is fixed by its inputs; with an
// empty one a fresh random IV is drawn. nullopt for an empty password or an iv of another size.
std::optional<QByteArray> encodeSkinBlock(const QByteArray& stream, const QString& password,
                                          const QByteArray& iv = QByteArray());

// An IV derived from the stream, so equal skins give equal blocks (the block is public in every launcher anyway).
QByteArray contentDerivedSkinIv(const QByteArray& stream);

// The nSkinSize bytes at nSkinOffset of a launcher file, as its configuration record gives them. nullopt (and
// *error says why) when the record cannot be read or the range is empty or lies outside the file.
std::optional<QByteArray> readSkinBlockFromLauncher(const QString& path,
                                                    const config::CodecPasswords& codec,
                                                    QString* error = nullptr);

// Decode and read in one step; a block that does not decode gives an empty component and a report saying so.
SkinComponent loadSkinBlock(const QByteArray& block, const QString& password, const SkinClassFilter& isRegisteredClass,
                            SkinReadReport* report = nullptr);

}  // namespace oru::ui
