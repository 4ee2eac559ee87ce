// Fuzzes the registry file reader, and checks that what it kept is written back in a form it reads whole.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "platform/linux/registry_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    const oru::platform::RegistryFile file = oru::platform::RegistryFile::parse(bytes);
    const QByteArray written = file.serialize();
    bool damaged = false;
    const oru::platform::RegistryFile again = oru::platform::RegistryFile::parse(written, &damaged);
    if (damaged || again.serialize() != written)
        std::abort();
    return 0;
}
