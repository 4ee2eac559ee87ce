// Unpacks a downloaded archive into a folder and lists its entries in archive order: a RAR archive with the RAR
// component, a zip package (told by its signature) with the zip extractor.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::update {

// Opens `archive` (a RAR archive with the library at `rarLibrary`), appends every listed entry name (with "/" between
// folders) to *names and extracts all entries below `folder`, keeping their folders. False with *error when the archive
// cannot be opened or an entry cannot be extracted.
bool UnpackArchive(const QString& archive,
                   const QString& rarLibrary,
                   const QString& folder,
                   QStringList* names,
                   QString* error);

// An entry name that stays below the folder it is placed in: relative, without "." or ".." parts.
bool IsConfinedName(const QString& name);

}  // namespace oru::update
