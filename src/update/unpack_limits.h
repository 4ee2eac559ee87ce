// The bounds on what unpacking one archive may write, set once for the whole process from the site settings.
#pragma once

#include <QtGlobal>

#include "config/site_settings.h"

namespace oru::update {

// 0 turns a bound off.
struct ZipLimits {
    quint64 maxRatio = 1000;             // an entry may expand to at most this many times its compressed size
    quint64 maxTotalBytes = 8ull << 30;  // all chosen entries together
};

// The section's bounds; a value that is no number keeps the built-in bound.
ZipLimits UnpackLimitsFrom(const config::UpdateSettings& settings);
// What every extractor made afterwards starts with, and what the RAR library is given when it is loaded.
void UseUnpackLimits(const ZipLimits& limits);
ZipLimits ProcessUnpackLimits();

}  // namespace oru::update
