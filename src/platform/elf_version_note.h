// The launcher's own description and version texts, carried by its Linux executable in an ELF note.
#pragma once

#include <QByteArrayView>

#include "platform/pe_version_info.h"

namespace oru::platform {

// The note the build writes: owner "Oru", this type, and as descriptor the UTF-8 description, a NUL, the version
// and a NUL.
inline constexpr char kVersionNoteOwner[] = "Oru";
inline constexpr quint32 kVersionNoteType = 1;

// The texts of the first such note in the note sections (or, without section headers, the note segments) of an ELF
// image; empty texts when there is none or the image is damaged.
VersionTexts ReadElfVersionTexts(QByteArrayView image);

}  // namespace oru::platform
