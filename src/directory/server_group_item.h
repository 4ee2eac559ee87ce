// One server group of the server list document, owning its servers.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "directory/server_item_json.h"

namespace oru::directory {

// Holds a group's name, tag and hide value, fixed at construction, and owns the servers added to
// it in document order. Items lends out plain pointers that stay valid as long as the group lives,
// since servers are added but not removed.
class TServerGroupItem {
public:
    TServerGroupItem(const QString& AName, int32_t ATag, int32_t AHide) : m_name(AName), m_tag(ATag), m_hide(AHide) {}

    void AddItem(std::unique_ptr<TServerItem_JSON> item) { m_serverData.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(m_serverData.size()); }
    // nullptr outside 0..Count()-1.
    TServerItem_JSON* Items(int index) const {
        // The signed index is checked before the cast, so -1 gives nullptr instead of turning into
        // a huge size_t.
        return index >= 0 && index < Count() ? m_serverData[static_cast<size_t>(index)].get() : nullptr;
    }

    const QString& Name() const { return m_name; }
    int32_t Tag() const { return m_tag; }
    int32_t Hide() const { return m_hide; }

private:
    QString m_name;                                               // FName
    int32_t m_tag = 0;                                            // FTag
    int32_t m_hide = 0;                                           // FHide
    std::vector<std::unique_ptr<TServerItem_JSON>> m_serverData;  // FserverData
};

}  // namespace oru::directory
