// The resolution cache of server selection.
#include "directory/server_connect_list.h"

namespace oru::directory {

TServerConnectInfo* TServerConnectList::AddDomain(const QString& Domain) {
    auto info = std::make_unique<TServerConnectInfo>();
    info->FDomain = Domain;
    FList.push_back(std::move(info));
    return FList.back().get();
}

TServerConnectInfo* TServerConnectList::GetServer(const QString& Address) const {
    for (const auto& info : FList) {
        if (info->FDomain == Address || info->FIP == Address)
            return info.get();
    }
    return nullptr;
}

}  // namespace oru::directory
