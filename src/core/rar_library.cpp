// The RAR library file's lifetime.
#include "core/rar_library.h"

namespace oru::core {

// Ties the library's release to destruction: once Prepare has been called, the destructor calls
// Release. The library must not be null.
RarLibraryFile::RarLibraryFile(std::unique_ptr<IRarLibrary> library) : m_library(std::move(library)) {}

RarLibraryFile::~RarLibraryFile() {
    if (m_prepared)
        m_library->Release();
}

bool RarLibraryFile::Prepare(QString* message) {
    m_prepared = true;
    return m_library->Prepare(message);
}

}  // namespace oru::core
