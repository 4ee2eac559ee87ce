// Repairs the names of unpacked client files: names stored as UTF-8 but unpacked as ANSI text get their proper form
// back, and the main module ends up as "Game.exe".
#pragma once

#include <QString>

namespace oru::update {

// folder ends with a separator. appName is the record's sAppName: executables whose name holds it (the launcher's
// copies) are left alone, as are files described as the launcher. A file is renamed only when its name, turned into
// the ANSI code page and read back as UTF-8, is valid and different; an existing file is never replaced.
void ModifyExeFileName(const QString& folder, const QString& appName);

// The name a file unpacked under `name` should have; `name` itself when no repair applies.
QString RepairedFileName(const QString& name);

}  // namespace oru::update
