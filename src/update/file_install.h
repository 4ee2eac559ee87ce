// Puts a downloaded file in place: its bytes are checked against the expected MD5 while they are copied, and the
// copy gets the target's name by rename only once it is whole, so a crash leaves the old file or the new one.
#pragma once

#include <QString>

namespace oru::update {

// Copies `source` over `target` (whose folder must exist). `expectedMd5` empty: no check. False with *error, and
// the target untouched, when the source cannot be read, the digest differs or the target cannot be written.
bool InstallFile(const QString& source, const QString& target, const QString& expectedMd5, QString* error);

}  // namespace oru::update
