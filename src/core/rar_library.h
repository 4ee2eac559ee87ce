// The RAR extraction library the launcher carries: written to a temporary file before anything else starts and
// deleted at process end.
#pragma once

#include <QString>

namespace oru::core {

class IRarLibrary {
public:
    virtual ~IRarLibrary() = default;
    // Writes the library out; false (and *message for the box) when it cannot.
    virtual bool Prepare(QString* message) = 0;
    virtual void Release() = 0;
};

// Until the RAR component is part of the build: there is no library to write, so nothing can fail.
class NoRarLibrary : public IRarLibrary {
public:
    bool Prepare(QString*) override { return true; }
    void Release() override {}
};

}  // namespace oru::core
