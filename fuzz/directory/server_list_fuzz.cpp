// Feeds arbitrary bytes to the server list reader and its conversion into server entries and tree rows.
#include <cstddef>
#include <cstdint>

#include "directory/server_grouping.h"
#include "directory/server_info.h"
#include "fuzz_init.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    oru::directory::fuzzing::ensureApplication();
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    oru::directory::TServerInfo info;
    info.LoadServerListFromJSONString(text);
    const auto rows = oru::directory::GroupServerEntries(info.ServerList());
    for (const auto& row : rows) {
        if (!row.header)
            (void)row.item->StateText();
    }
    return 0;
}
