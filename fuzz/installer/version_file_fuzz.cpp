// Fuzzes the reading of a version file and the version rule over what it yields.
#include <cstddef>
#include <cstdint>

#include "update/package_versions.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const std::optional<QString> version = oru::update::VersionOf(bytes);
    const QString text = QString::fromUtf8(bytes);
    oru::update::CheckVersionNeedUpate(version.value_or(text), text);
    oru::update::CheckVersionNeedUpate(text, version.value_or(QString()));
    return 0;
}
