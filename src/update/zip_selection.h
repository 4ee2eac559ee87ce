// Chooses zip entries by file masks the way Windows matches them ("*.*" is every file, letters in any case).
#pragma once

#include <QStringList>

#include "update/zip_extractor.h"

namespace oru::update {

// True when the mask ('*' any run, '?' one character) matches the name without regard to case; "*.*" and "*" match
// every name, as on Windows, and a trailing ".*" also matches a name without a dot.
bool MatchesFileMask(const QString& mask, const QString& name);

// Entries whose name matches one of the masks: a mask without a separator is matched against the last part of the
// entry's name (in any folder), one with a separator against the whole name ('\' read as '/'). Folders are chosen
// when a mask without a separator is "*" or "*.*", so that the archive's folders are recreated.
ZipExtractor::Selector SelectByFileMasks(const QStringList& masks);

}  // namespace oru::update
