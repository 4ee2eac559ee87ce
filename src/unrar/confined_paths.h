// Path steps shared by the confined writers: splitting entry names and opening folders without following links.
#pragma once

#include <string>
#include <vector>

namespace oru::unrar {

// The '/'-separated components of a path, without empty and "." ones.
std::vector<std::string> pathComponents(const std::string& path);
// mkdir -p for a folder the caller named (not taken from an archive).
bool makeCallerFolder(const std::string& path);
// Opens (creating when missing) one folder below `dir` without following a symbolic link; -1 on failure.
int openChildFolder(int dir, const std::string& name);

}  // namespace oru::unrar
