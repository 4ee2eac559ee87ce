// Fuzzes the version-text readers: the PE resource walk, the version block tree and the ELF note search.
// Seeds: corpus/platform_pe_version_fuzz (images made by our PE fixture generator, tests/platform/pe_seed_writer).
#include <cstddef>
#include <cstdint>

#include "platform/elf_version_note.h"
#include "platform/pe_version_info.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(data, static_cast<qsizetype>(size));
    oru::platform::ReadPeVersionTexts(bytes);
    // The same bytes as a bare version block, to reach the block tree without a valid resource directory.
    oru::platform::QueryVersionString(bytes, u"FileDescription");
    oru::platform::ReadElfVersionTexts(bytes);
    return 0;
}
