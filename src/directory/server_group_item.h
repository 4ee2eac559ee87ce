// One server group of the server list document, owning its servers.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "directory/server_item_json.h"

namespace oru::directory {

class TServerGroupItem {
public:
    TServerGroupItem(const QString& AName, int32_t ATag, int32_t AHide) : FName(AName), FTag(ATag), FHide(AHide) {}

    void AddItem(std::unique_ptr<TServerItem_JSON> item) { FserverData.push_back(std::move(item)); }
    int Count() const { return static_cast<int>(FserverData.size()); }
    // nullptr outside 0..Count()-1.
    TServerItem_JSON* Items(int index) const {
        return index >= 0 && index < Count() ? FserverData[static_cast<size_t>(index)].get() : nullptr;
    }

    const QString& Name() const { return FName; }
    int32_t Tag() const { return FTag; }
    int32_t Hide() const { return FHide; }

private:
    QString FName;
    int32_t FTag = 0;
    int32_t FHide = 0;
    std::vector<std::unique_ptr<TServerItem_JSON>> FserverData;
};

}  // namespace oru::directory
