// Fuzz target for the server information cache as read at start-up: any file leaves the cached text as it was or
// gives a text that writes back to a cache reading the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "core/local_settings.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const oru::config::CodecPasswords codec = oru::config::SiteSettings::defaults();
    const QString path = oru::fuzzing::writeScratchFile("server-info.txt", data, size);
    oru::core::LocalSettings settings;
    settings.cachedServerInfo = QStringLiteral("before");
    oru::core::LoadServerInfoCache(path, codec, &settings);
    if (settings.cachedServerInfo == QLatin1String("before"))
        return 0;
    if (settings.cachedServerInfo.isEmpty())
        std::abort();
    if (!oru::core::SaveServerInfoCache(path, codec, settings))
        std::abort();
    oru::core::LocalSettings again;
    oru::core::LoadServerInfoCache(path, codec, &again);
    if (again.cachedServerInfo != settings.cachedServerInfo)
        std::abort();
    return 0;
}
