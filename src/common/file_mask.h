// Windows-style file masks ("*.exe", "data?.pak") matched against names.
#pragma once

#include <QString>

namespace oru::common {

// True when the mask ('*' any run, '?' one character) matches the name without regard to case; "*.*" and "*" match
// every name, as on Windows, and a trailing ".*" also matches a name without a dot.
bool MatchesFileMask(const QString& mask, const QString& name);

// True for the masks that match every name: "*" and "*.*".
bool MatchesEveryName(const QString& mask);

}  // namespace oru::common
