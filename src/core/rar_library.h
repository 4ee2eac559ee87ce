// The RAR extraction library the launcher carries: written to a temporary file before anything else starts and
// removed when the process ends, on every way out.
#pragma once

#include <QString>
#include <memory>

namespace oru::core {

class IRarLibrary {
public:
    virtual ~IRarLibrary() = default;
    // Writes the library out; false (and *message for the box) when it cannot.
    virtual bool Prepare(QString* message) = 0;
    virtual void Release() = 0;
    // The written file; empty before Prepare or without a library.
    virtual QString FileName() const = 0;
};

// Until the RAR component is part of the build: there is no library to write, so nothing can fail.
class NoRarLibrary : public IRarLibrary {
public:
    bool Prepare(QString*) override { return true; }
    void Release() override {}
    QString FileName() const override { return QString(); }
};

// Holds the library file for the life of the process: whatever was prepared is released on destruction.
class RarLibraryFile {
public:
    explicit RarLibraryFile(std::unique_ptr<IRarLibrary> library);
    ~RarLibraryFile();
    RarLibraryFile(const RarLibraryFile&) = delete;
    RarLibraryFile& operator=(const RarLibraryFile&) = delete;

    bool Prepare(QString* message);
    QString FileName() const { return m_library->FileName(); }

private:
    std::unique_ptr<IRarLibrary> m_library;
    bool m_prepared = false;  // a failed attempt may have left a partial file, so it is released too
};

}  // namespace oru::core
