// Fuzz target for the RAR library: any bytes, as an archive file, are listed and extracted into a scratch folder,
// and nothing may appear next to that folder.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "unrar/unrar.h"

namespace {

const std::filesystem::path& scratch() {
    static const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("oru-rar-fuzz-" + std::to_string(::getpid()));
    return base;
}

void readAll(const std::string& archive, unsigned mode, int operation, const std::string& dest) {
    RAROpenArchiveDataEx open{};
    open.ArcName = const_cast<char*>(archive.c_str());
    open.OpenMode = mode;
    HANDLE handle = RAROpenArchiveEx(&open);
    if (!handle)
        return;
    auto header = std::make_unique<RARHeaderDataEx>();
    while (RARReadHeaderEx(handle, header.get()) == 0)
        RARProcessFile(handle, operation, const_cast<char*>(dest.c_str()), nullptr);
    RARCloseArchive(handle);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::filesystem::path base = scratch();
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "out");
    const std::string archive = (base / "a.part1.rar").string();
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    readAll(archive, RAR_OM_LIST_INCSPLIT, RAR_SKIP, {});
    readAll(archive, RAR_OM_EXTRACT, RAR_TEST, {});
    readAll(archive, RAR_OM_EXTRACT, RAR_EXTRACT, (base / "out").string());
    // Extraction is confined to out/: the scratch folder holds only what we put there.
    for (const auto& entry : std::filesystem::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        if (name != "a.part1.rar" && name != "out")
            __builtin_trap();
    }
    std::filesystem::remove_all(base);
    return 0;
}
