// The registry of on-demand files.
#include "update/t_file_down_manager.h"

namespace oru::update {

// Keeps one entry per file name regardless of case, so "Data.zip" and "DATA.ZIP" meet at the same
// key. The first Add() for a name wins; a later one returns false and changes nothing.
bool TFileDownManager::Add(const QString& fileName,
                           const QString& url,
                           directory::TupDownKind kind,
                           bool zip,
                           bool miniServer,
                           const QString& path) {
    const QString key = fileName.toUpper();
    if (m_files.count(key) != 0)
        return false;
    auto item = std::make_unique<TFileItem>();
    item->FileName = key;
    item->Url = url;
    item->Path = path;
    item->Zip = zip;
    item->MiniServer = miniServer;
    item->DownKind = kind;
    m_files.emplace(key, std::move(item));
    return true;
}

const TFileItem* TFileDownManager::Find(const QString& fileName) const {
    const auto it = m_files.find(fileName.toUpper());
    // The map keeps ownership, and since entries are not removed, the pointer holds for the
    // manager's lifetime.
    return it == m_files.end() ? nullptr : it->second.get();
}

}  // namespace oru::update
