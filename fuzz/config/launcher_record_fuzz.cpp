// Fuzzes the appended-data reader over arbitrary launcher file bytes: tail search, trailer, record.
#include <QBuffer>
#include <cstddef>
#include <cstdint>

#include "config/launcher_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer file(&bytes);
    if (!file.open(QIODevice::ReadOnly))
        return 0;
    const int64_t tail = oru::config::ComputeTrailerTailLength(file);
    oru::config::TExecutableStructure record;
    static const oru::config::CodecPasswords codec = oru::config::SiteSettings::defaults();
    oru::config::LoadExeInfo(file, tail, codec, &record);
    oru::config::LauncherLayout layout;
    oru::config::ReadLauncherLayout(file, 0, &layout);
    // The plain record parser on its own, with every length byte under the fuzzer's control.
    const auto parsed = oru::config::TExecutableStructure::fromBytes(bytes);
    QByteArray again;
    parsed.toBytes(&again);
    return 0;
}
