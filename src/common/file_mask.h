// Windows-style file masks ("*.exe", "data?.pak") matched against names.
#pragma once

#include <QString>

namespace oru::common {

// True when the mask ('*' any run, '?' one character) matches the name without regard to case; "*.*" and "*" match
// every name, as on Windows, and a trailing ".*" also matches a name without a dot.
bool MatchesFileMask(const QString& mask, const QString& name);

// True for the masks that match every name: "*" and "*.*".
bool MatchesEveryName(const QString& mask);

// True when the mask matches an archive entry's name ('/' or '\' between folders, trailing ones ignored): a mask that
// names a folder ("data/*.pak") is matched against the whole name, any other against the last part only.
bool MatchesPathMask(const QString& mask, const QString& path);

// True when the mask names a folder, so that it is matched against whole entry names.
bool MaskNamesFolder(const QString& mask);

}  // namespace oru::common
