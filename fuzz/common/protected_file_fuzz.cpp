// Fuzzes the protected file reader: what it reads from any file writes back to a file that reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "common/protected_text.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray marker("Hx2bQw7k");
    const QByteArray key("9Rt5ZpLc3D");
    const QString path = oru::fuzzing::writeScratchFile("environment", data, size);
    const QString text = oru::common::ReadProtectedFile(path, marker, key);
    if (text.isEmpty())
        return 0;
    if (!oru::common::WriteProtectedFile(path, text, marker, key))
        std::abort();
    if (oru::common::ReadProtectedFile(path, marker, key) != text)
        std::abort();
    return 0;
}
