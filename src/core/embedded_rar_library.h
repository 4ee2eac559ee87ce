// The RAR library the launcher carries in its resources, as the start-up's library file.
#pragma once

#include <memory>

#include "core/rar_library.h"
#include "unrar/rar_library_file.h"

namespace oru::core {

class EmbeddedRarLibrary : public IRarLibrary {
public:
    bool Prepare(QString* message) override { return m_file->write(message); }
    // Removes the written file.
    void Release() override { m_file.reset(); }
    QString FileName() const override { return m_file ? m_file->path() : QString(); }

private:
    std::unique_ptr<unrar::RarLibraryFile> m_file = std::make_unique<unrar::RarLibraryFile>();
};

}  // namespace oru::core
