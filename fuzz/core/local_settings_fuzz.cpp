// Fuzz target for the player's settings file as read at start-up, and the resolution texts: what was read is written
// back and reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/ansi.h"
#include "core/local_settings.h"
#include "scratch_file.h"

using oru::core::LocalSettings;

namespace {

// The file is in the ANSI code page: bytes that are no character of it read as U+FFFD and are written back as "?",
// so the account compares as the code page holds it.
bool sameStoredValues(const LocalSettings& a, const LocalSettings& b) {
    return oru::common::fromAnsi(oru::common::toAnsi(a.savedAccount)) == b.savedAccount && a.selectedServerId == b.selectedServerId &&
           a.resolutionIndex == b.resolutionIndex && a.display.fullScreen == b.display.fullScreen &&
           a.display.waitVBlank == b.display.waitVBlank;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QString path = oru::fuzzing::writeScratchFile("settings.ini", data, size);
    LocalSettings settings;
    oru::core::LoadSettings(path, &settings);

    const QString copy = path + QStringLiteral(".copy");
    QFile::remove(copy);
    if (!oru::core::SaveSettings(copy, settings))
        std::abort();
    LocalSettings again;
    oru::core::LoadSettings(copy, &again);
    if (!sameStoredValues(settings, again))
        std::abort();

    // The same bytes as a resolution text: a width and a height, never negative.
    int32_t width = 0;
    int32_t height = 0;
    oru::core::ParseResolution(QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size)),
                               &width, &height);
    if (width < 0 || height < 0)
        std::abort();
    return 0;
}
