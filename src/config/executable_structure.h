// The 2332-byte configuration record appended (enciphered) to every operator's launcher.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstdint>
#include <span>

namespace oru::config {

struct TExecutableStructure {
    static constexpr int kSize = 2332;

    QString sReserved;
    QString sTitle;
    QString ServerListURL;
    QString ServerListURL2;
    QString ServerListURL3;
    int32_t nSkinSize = 0;
    int32_t nSkinOffset = 0;
    QString sAppName;
    QString sHomePage;
    QString sConfigAddress;
    QString sGameAddress;
    QString sSignKey;
    int32_t nGMNum = 0;
    int32_t nGMChannel = 0;
    QString sPlatform;
    QString sCpGameId;
    QString sSubject;
    QString sGameId;
    QString sAgentId;
    QString sPlaceId;
    QString sPromoteId;
    QString sSdkAppId;
    QString sSdkAppKey;
    QString sSdkChannel;

    // One field of the record: a length-prefixed ANSI text (capacity > 0) or a little-endian int32 (capacity 0).
    struct Field {
        const char* name;
        int offset;
        int capacity;  // bytes of text behind the length byte
        QString TExecutableStructure::*text;
        int32_t TExecutableStructure::*number;
    };
    // Every field in record order.
    static std::span<const Field> fields();

    // Reads the plain record (texts from the ANSI code page; a length byte beyond its field is clamped).
    static TExecutableStructure fromBytes(const QByteArray& plain);
    // Writes the plain record; false (and *error names the field) when a text is too long or not encodable.
    bool toBytes(QByteArray* out, QString* error = nullptr) const;
};

}  // namespace oru::config
