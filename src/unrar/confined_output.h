// Writes one archive entry inside a destination folder: names that leave it are refused, existing symbolic links
// are never followed, and the data goes to a temporary file that is renamed into place only when committed.
#pragma once

#include <cstdint>
#include <string>

namespace oru::unrar {

// True when an entry name ('/'-separated) stays below its folder: not absolute, no drive letter, no "..".
bool isSafeEntryName(const std::string& name);

class ConfinedOutput {
public:
    ConfinedOutput() = default;
    ~ConfinedOutput();  // an uncommitted file is removed
    ConfinedOutput(const ConfinedOutput&) = delete;
    ConfinedOutput& operator=(const ConfinedOutput&) = delete;

    // The entry's place: below `folder` by its own name, or exactly `fullName` when that is given.
    // Returns 0 or an ERAR_* code.
    int makeDirectory(const std::string* folder, const std::string* fullName, const std::string& entryName);
    int begin(const std::string* folder, const std::string* fullName, const std::string& entryName);
    // The entry's place: `leaf` (one name component) in an open folder, which the caller may close afterwards.
    int beginIn(int folder, const std::string& leaf);
    bool write(const void* data, size_t size);
    // Renames the finished file into place with the entry's time and permission bits.
    int commit(int64_t mtime, uint32_t mode);

private:
    int openParent(const std::string* folder,
                   const std::string* fullName,
                   const std::string& entryName,
                   bool wholePath);
    int createTemporary();
    void discard();

    int m_parent = -1;
    int m_file = -1;
    std::string m_leaf;
    std::string m_temp;
};

}  // namespace oru::unrar
