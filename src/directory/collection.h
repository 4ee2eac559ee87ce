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
        m_items.push_back(std::make_unique<Item>());
        return m_items.back().get();
    }
    // nullptr outside 0..Count()-1.
    Item* Items(int index) const {
        return index >= 0 && index < Count() ? m_items[static_cast<size_t>(index)].get() : nullptr;
    }
    int Count() const { return static_cast<int>(m_items.size()); }
    void Clear() { m_items.clear(); }
    void reserve(int count) { m_items.reserve(static_cast<size_t>(count)); }

    int32_t ImageIndex() const { return m_imageIndex; }
    bool FillToTreeView() const { return m_fillToTreeView; }

    auto begin() const { return m_items.begin(); }
    auto end() const { return m_items.end(); }

private:
    int32_t m_imageIndex = 7;                    // FImageIndex
    bool m_fillToTreeView = true;                // FFillToTreeView
    std::vector<std::unique_ptr<Item>> m_items;  // FItems
};

}  // namespace oru::directory
