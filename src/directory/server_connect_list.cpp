// The resolution cache of server selection.
#include "directory/server_connect_list.h"

namespace oru::directory {

// Adds and finds host records by a linear scan in insertion order. AddDomain does not look for
// duplicates, so callers try GetServer first; returned pointers survive later additions because
// each record has its own allocation.
TServerConnectInfo* TServerConnectList::AddDomain(const QString& Domain) {
    auto info = std::make_unique<TServerConnectInfo>();
    info->FDomain = Domain;
    m_list.push_back(std::move(info));
    return m_list.back().get();
}

TServerConnectInfo* TServerConnectList::GetServer(const QString& Address) const {
    for (const auto& info : m_list) {
        if (info->FDomain == Address || info->FIP == Address)
            return info.get();
    }
    return nullptr;
}

}  // namespace oru::directory
