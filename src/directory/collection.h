// The owning, ordered collection of named model items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

namespace oru::directory {

template <typename Item>
class TuCollection {
public:
    TuCollection() = default;
    TuCollection(const TuCollection&) = delete;
    TuCollection& operator=(const TuCollection&) = delete;

    // Appends a new item and returns it; the collection owns it.
    Item* Add() {
        FItems.push_back(std::make_unique<Item>());
        return FItems.back().get();
    }
    // nullptr outside 0..Count()-1.
    Item* Items(int index) const {
        return index >= 0 && index < Count() ? FItems[static_cast<size_t>(index)].get() : nullptr;
    }
    int Count() const { return static_cast<int>(FItems.size()); }
    void Clear() { FItems.clear(); }
    void reserve(int count) { FItems.reserve(static_cast<size_t>(count)); }

    int32_t ImageIndex() const { return FImageIndex; }
    bool FillToTreeView() const { return FFillToTreeView; }

    auto begin() const { return FItems.begin(); }
    auto end() const { return FItems.end(); }

private:
    int32_t FImageIndex = 7;
    bool FFillToTreeView = true;
    std::vector<std::unique_ptr<Item>> FItems;
};

}  // namespace oru::directory
