// Feeds arbitrary bytes to the mod list reader, including the transcoding and unscrambling path.
#include <cstddef>
#include <cstdint>

#include "directory/modinfo.h"
#include "fuzz_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oru::directory::fuzzing::ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    oru::directory::TModinfo mod;
    QString gameType;
    mod.InitModinfo(text, gameType);
    mod.InitModinfo(text, gameType);  // a second load over the first keeps or overwrites members
    return 0;
}
