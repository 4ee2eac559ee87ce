// Orders server entries for the tree.
#include "directory/server_grouping.h"

#include <QHash>

namespace oru::directory {

// Flattens the model's entries into header and server rows. One pass sorts the entries into a
// bucket per group name, with a hash from name to bucket index, and a second pass writes each
// bucket out behind its header. Rows point at the model's own entries and must not outlive them.
std::vector<ServerRow> GroupServerEntries(const TServerList& servers) {
    // Buckets in the order each group first appears; within a bucket, model order.
    QHash<QString, int> bucketOf;
    std::vector<std::vector<TServerItem*>> buckets;
    std::vector<QString> names;
    for (const auto& item : servers) {
        const auto it = bucketOf.constFind(item->GroupName());
        int index;
        if (it == bucketOf.constEnd()) {
            // The next free index is the current bucket count: groups A, B, A get indexes 0, 1, 0,
            // giving header A with two servers, then header B with one.
            index = static_cast<int>(buckets.size());
            bucketOf.insert(item->GroupName(), index);
            buckets.emplace_back();
            names.push_back(item->GroupName());
        } else {
            index = *it;
        }
        buckets[static_cast<size_t>(index)].push_back(item.get());
    }
    std::vector<ServerRow> rows;
    rows.reserve(static_cast<size_t>(servers.Count()) + buckets.size());
    for (size_t b = 0; b < buckets.size(); ++b) {
        rows.push_back(ServerRow{true, names[b], nullptr});
        for (TServerItem* item : buckets[b])
            rows.push_back(ServerRow{false, names[b], item});
    }
    return rows;
}

}  // namespace oru::directory
