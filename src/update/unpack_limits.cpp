/*
 * Turns the settings' texts into unpacking bounds and keeps the process-wide pair in two atomics,
 * which start from the built-in values, are replaced by UseUnpackLimits and are read by
 * ProcessUnpackLimits.
 */
#include "update/unpack_limits.h"

#include <atomic>
#include <limits>

namespace oru::update {

namespace {

std::atomic<quint64> g_maxRatio{ZipLimits{}.maxRatio};
std::atomic<quint64> g_maxTotalBytes{ZipLimits{}.maxTotalBytes};

quint64 number(const QString& text, quint64 fallback) {
    bool ok = false;
    const quint64 value = text.toULongLong(&ok);
    return ok ? value : fallback;
}

}  // namespace

ZipLimits UnpackLimitsFrom(const config::UpdateSettings& settings) {
    const ZipLimits builtIn;
    ZipLimits limits;
    limits.maxRatio = number(settings.unpackMaxRatio, builtIn.maxRatio);
    const quint64 mib = number(settings.unpackMaxTotalMiB, builtIn.maxTotalBytes >> 20);
    // 8192 MiB becomes 8 GiB. A count whose shift would overflow 64 bits becomes 0, meaning no
    // bound, instead of wrapping to a small one.
    limits.maxTotalBytes = mib > (std::numeric_limits<quint64>::max() >> 20) ? 0 : mib << 20;
    return limits;
}

void UseUnpackLimits(const ZipLimits& limits) {
    g_maxRatio = limits.maxRatio;
    g_maxTotalBytes = limits.maxTotalBytes;
}

ZipLimits ProcessUnpackLimits() {
    return ZipLimits{g_maxRatio.load(), g_maxTotalBytes.load()};
}

}  // namespace oru::update
