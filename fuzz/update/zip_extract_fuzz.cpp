// Fuzz target for zip unpacking: any bytes, as an archive file, are listed and extracted into a scratch folder, and
// nothing may appear next to that folder.
#include <unistd.h>

#include <QString>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <string>

#include "update/zip_extractor.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::filesystem::path base =
        std::filesystem::temp_directory_path() / ("oru-zip-fuzz-" + std::to_string(::getpid()));
    std::filesystem::remove_all(base);
    std::filesystem::create_directories(base / "out");
    const std::string archive = (base / "a.zip").string();
    if (FILE* file = std::fopen(archive.c_str(), "wb")) {
        std::fwrite(data, 1, size, file);
        std::fclose(file);
    }
    oru::update::ZipExtractor extractor;
    // Small bounds keep one input from writing much to disk.
    extractor.setLimits({1000, 16u << 20});
    extractor.extract(QString::fromStdString(archive), QString::fromStdString((base / "out").string()));
    for (const auto& entry : std::filesystem::directory_iterator(base)) {
        const std::string name = entry.path().filename().string();
        if (name != "a.zip" && name != "out")
            __builtin_trap();
    }
    std::filesystem::remove_all(base);
    return 0;
}
