// The description and version texts of an executable file: PE version resources, or our own ELF version note.
#pragma once

#include <QString>

#include "platform/pe_version_info.h"

namespace oru::platform {

// Both texts of the file at path; empty texts when it cannot be read or carries none.
VersionTexts ReadVersionTexts(const QString& path);
// The FileDescription text, or an empty text.
QString GetFileDescription(const QString& path);
// The FileVersion text, or an empty text.
QString GetFileVersionText(const QString& path);

}  // namespace oru::platform
