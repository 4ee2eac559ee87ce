// Chooses zip entries by file masks the way Windows matches them ("*.*" is every file, letters in any case).
#pragma once

#include <QStringList>

#include "update/zip_extractor.h"

namespace oru::update {

// Entries whose name matches one of the masks: a mask without a separator is matched against the last part of the
// entry's name (in any folder), one with a separator against the whole name ('\' read as '/'). Folders are chosen
// when a mask without a separator is "*" or "*.*", so that the archive's folders are recreated.
ZipExtractor::Selector SelectByFileMasks(const QStringList& masks);

}  // namespace oru::update
