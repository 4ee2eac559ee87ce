// The resolution cache of server selection: one record per host text, kept for the whole run.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

namespace oru::directory {

struct TServerConnectInfo {
    QString FDomain;
    QString FIP;
    int32_t FPort = 0;
    bool FConnect = false;
    uint32_t FLastConnect = 0;
};

class TServerConnectList {
public:
    // Appends a record for the host text with everything else empty.
    TServerConnectInfo* AddDomain(const QString& Domain);
    // The first record whose host text or address equals `Address` (case matters), nullptr when none does.
    TServerConnectInfo* GetServer(const QString& Address) const;
    int Count() const { return static_cast<int>(m_list.size()); }

private:
    std::vector<std::unique_ptr<TServerConnectInfo>> m_list;  // FList
};

}  // namespace oru::directory
