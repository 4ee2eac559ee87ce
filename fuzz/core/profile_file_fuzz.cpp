// Fuzz target for the settings file reader: any bytes parse, read and write back without crashing.
#include <cstddef>
#include <cstdint>

#include "core/profile_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    oru::core::ProfileFile file = oru::core::ProfileFile::parse(bytes);
    file.readInteger(QStringLiteral("Client"), QStringLiteral("Resolution"), 8);
    file.readString(QStringLiteral("客户端"), QStringLiteral("默认账号"));
    file.readBool(QStringLiteral("client"), QStringLiteral("fullscreen"), true);
    file.writeString(QStringLiteral("Client"), QStringLiteral("Account"), QStringLiteral("张三"));
    file.writeInteger(QStringLiteral("New"), QStringLiteral("SID"), 5);
    const QByteArray out = file.toBytes();
    // A written value always leaves a section and a key in the file.
    if (out.isEmpty())
        __builtin_trap();
    return 0;
}
