// Fuzzes the password codec's decryption: raw bytes, Base64 texts and the stream form.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "config/password_codec.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1)
        return 0;
    // The first byte picks a password length; the password comes from the bytes after it.
    const size_t passwordBytes = std::min<size_t>(data[0] % 80, size - 1);
    QString password;
    for (size_t i = 0; i + 1 < passwordBytes; i += 2)
        password.append(QChar(static_cast<char16_t>(data[1 + i] | (data[2 + i] << 8))));
    if (password.isEmpty())
        password = QStringLiteral("7E2A91F0-4C3B-4D6E-9A81-2F5C0B7D3E64");
    const QByteArray cipher(reinterpret_cast<const char*>(data + 1 + passwordBytes),
                            static_cast<qsizetype>(size - 1 - passwordBytes));
    oru::config::BlowfishDecryptRaw(cipher, password);
    oru::config::BlowfishDecryptText(QString::fromLatin1(cipher), password);
    QByteArray copy = cipher;
    QBuffer in(&copy);
    QByteArray sink;
    QBuffer out(&sink);
    if (in.open(QIODevice::ReadOnly) && out.open(QIODevice::WriteOnly))
        oru::config::BlowfishDecryptStream(in, out, password);
    return 0;
}
