// Folders below one destination, opened without following links and kept open, so the entries of one folder do not
// walk the path again each.
#pragma once

#include <string>
#include <unordered_map>
#include <vector>

namespace oru::unrar {

class ConfinedFolders {
public:
    explicit ConfinedFolders(std::string root);
    ~ConfinedFolders();
    ConfinedFolders(const ConfinedFolders&) = delete;
    ConfinedFolders& operator=(const ConfinedFolders&) = delete;

    // The folder of the first `count` components (created when missing), owned by this cache; -1 on failure.
    int open(const std::vector<std::string>& parts, size_t count);

private:
    const std::string m_root;
    std::unordered_map<std::string, int> m_open;  // by joined path; "" is the root
};

}  // namespace oru::unrar
