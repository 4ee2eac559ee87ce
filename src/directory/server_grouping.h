// Orders server entries for the tree: each group once, in the order of its first server, followed by its servers.
#pragma once

#include <QString>
#include <vector>

#include "directory/server_item.h"

namespace oru::directory {

struct ServerRow {
    bool header = false;  // a group header row (item is nullptr) or a server row
    QString group;
    TServerItem* item = nullptr;
};

// Linear in the number of entries.
std::vector<ServerRow> GroupServerEntries(const TServerList& servers);

}  // namespace oru::directory
