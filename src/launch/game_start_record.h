// The 764-byte game-start record that travels, enciphered, on the game client's command line.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>

namespace oru::launch {

// What the record carries; the controller fills it from the selected server, the server information and the
// display settings.
struct GameStartValues {
    QString serverName;
    QString serverAddress;
    QByteArray serverKey;  // already in the ANSI code page
    QString resFolder;     // the record adds a trailing backslash for the Windows client unless one is there
    int32_t port = 0;
    bool fullScreen = false;
    bool waitVerticalBlank = false;
    bool acceleration3D = false;
    uint8_t enabledMini = 0;
    int32_t width = 1024;
    int32_t height = 768;
    bool newInterface = false;  // 1 in the record: the classic interface is neither chosen nor demanded
    uint8_t clientType = 0;
    uint8_t autoClientType = 0;
    uint8_t assistantKind = 0;
};

inline constexpr int kGameStartRecordSize = 764;

// The longest prefix of bytes (ANSI) that fits maxBytes without cutting a double-byte character in two.
QByteArray CutAnsiBytes(const QByteArray& bytes, int maxBytes);
// text in the ANSI code page, cut the same way.
QByteArray CutAnsiText(const QString& text, int maxBytes);

QByteArray BuildGameStartRecord(const GameStartValues& values);
// The record as the command line carries it: the password codec under the launch password, in standard Base64.
QString EncodeGameStartRecord(const QByteArray& record, const QString& launchPassword);

}  // namespace oru::launch
