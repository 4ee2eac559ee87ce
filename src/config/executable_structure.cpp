// The 2332-byte configuration record: field layout, reading and writing.
#include "config/executable_structure.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "common/ansi.h"

namespace oru::config {

namespace {

using R = TExecutableStructure;

// Each entry gives name, offset, capacity and the member it maps to. A text takes a length byte
// plus capacity bytes: sTitle has its length at 101 and its bytes from 102 to 201, and the next
// field starts at 202. Capacity 0 marks a 4-byte number, for which only the last pointer is set;
// fromBytes() and toBytes() choose by it. No capacity may exceed 255, the most one length byte can
// hold.
constexpr std::array<R::Field, 24> kFields{{
    {"sReserved", 0, 100, &R::sReserved, nullptr},
    {"sTitle", 101, 100, &R::sTitle, nullptr},
    {"ServerListURL", 202, 255, &R::ServerListURL, nullptr},
    {"ServerListURL2", 458, 255, &R::ServerListURL2, nullptr},
    {"ServerListURL3", 714, 255, &R::ServerListURL3, nullptr},
    {"nSkinSize", 972, 0, nullptr, &R::nSkinSize},
    {"nSkinOffset", 976, 0, nullptr, &R::nSkinOffset},
    {"sAppName", 980, 20, &R::sAppName, nullptr},
    {"sHomePage", 1001, 100, &R::sHomePage, nullptr},
    {"sConfigAddress", 1102, 100, &R::sConfigAddress, nullptr},
    {"sGameAddress", 1203, 100, &R::sGameAddress, nullptr},
    {"sSignKey", 1304, 100, &R::sSignKey, nullptr},
    {"nGMNum", 1408, 0, nullptr, &R::nGMNum},
    {"nGMChannel", 1412, 0, nullptr, &R::nGMChannel},
    {"sPlatform", 1416, 20, &R::sPlatform, nullptr},
    {"sCpGameId", 1437, 20, &R::sCpGameId, nullptr},
    {"sSubject", 1458, 20, &R::sSubject, nullptr},
    {"sGameId", 1479, 20, &R::sGameId, nullptr},
    {"sAgentId", 1500, 20, &R::sAgentId, nullptr},
    {"sPlaceId", 1521, 20, &R::sPlaceId, nullptr},
    {"sPromoteId", 1542, 20, &R::sPromoteId, nullptr},
    {"sSdkAppId", 1563, 255, &R::sSdkAppId, nullptr},
    {"sSdkAppKey", 1819, 255, &R::sSdkAppKey, nullptr},
    {"sSdkChannel", 2075, 255, &R::sSdkChannel, nullptr},
}};

// Low byte first; the uint8_t cast keeps a byte above 7F from spreading its sign over the higher
// bytes.
int32_t readInt32(const QByteArray& bytes, int offset) {
    uint32_t value = 0;
    for (int i = 0; i < 4; ++i)
        value |= static_cast<uint32_t>(static_cast<uint8_t>(bytes[offset + i])) << (8 * i);
    return static_cast<int32_t>(value);
}

void writeInt32(QByteArray& bytes, int offset, int32_t value) {
    const auto v = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        bytes[offset + i] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

}  // namespace

std::span<const TExecutableStructure::Field> TExecutableStructure::fields() {
    return kFields;
}

TExecutableStructure TExecutableStructure::fromBytes(const QByteArray& plain) {
    // A longer input is cut and a shorter one filled with zeros, so every offset below can be
    // read; fields past the end come out empty or 0.
    QByteArray bytes = plain.left(kSize);
    if (bytes.size() < kSize)
        bytes.append(QByteArray(kSize - bytes.size(), '\0'));
    TExecutableStructure record;
    for (const Field& field : fields()) {
        if (field.capacity == 0) {
            record.*field.number = readInt32(bytes, field.offset);
            continue;
        }
        // A damaged record may claim more bytes than the field holds: read only the field.
        const int length = std::min<int>(static_cast<uint8_t>(bytes[field.offset]), field.capacity);
        record.*field.text = common::fromAnsi(bytes.mid(field.offset + 1, length));
    }
    return record;
}

bool TExecutableStructure::toBytes(QByteArray* out, QString* error) const {
    // The zeros remain after short texts and in the gaps between fields, such as bytes 970 and 971
    // before nSkinSize.
    QByteArray bytes(kSize, '\0');
    for (const Field& field : fields()) {
        if (field.capacity == 0) {
            writeInt32(bytes, field.offset, this->*field.number);
            continue;
        }
        bool encodable = true;
        const QByteArray ansi = common::toAnsi(this->*field.text, &encodable);
        // The first field that cannot be stored ends the call and leaves out untouched.
        if (!encodable) {
            if (error)
                *error = QStringLiteral("%1: the text cannot be encoded in the ANSI code page %2")
                             .arg(QLatin1String(field.name), QString::fromLatin1(common::ansiCodePage()));
            return false;
        }
        // Counted in encoded bytes, not characters: in CP936 a Chinese character takes two, so a
        // 20-byte field holds ten.
        if (ansi.size() > field.capacity) {
            if (error)
                *error = QStringLiteral("%1: the text takes %2 bytes, the field holds at most %3")
                             .arg(QLatin1String(field.name))
                             .arg(ansi.size())
                             .arg(field.capacity);
            return false;
        }
        bytes[field.offset] = static_cast<char>(ansi.size());
        std::memcpy(bytes.data() + field.offset + 1, ansi.constData(), static_cast<size_t>(ansi.size()));
    }
    if (out)
        *out = bytes;
    return true;
}

}  // namespace oru::config
