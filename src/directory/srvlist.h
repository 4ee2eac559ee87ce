// The server list document object: server groups with their servers, and the list's texts.
#pragma once

#include <QString>
#include <cstdint>
#include <memory>
#include <vector>

#include "directory/server_group_item.h"

namespace oru::directory {

struct TcustomRec {
    int32_t hideCopyright = 0;
};

class TSrvlist {
public:
    // Reads a server list text. An empty text returns false and changes nothing; otherwise the groups are replaced
    // (and stay empty when the text is not a JSON object, which returns false).
    bool InitServerLst(const QString& GameList);

    void Clear() { ClearServerGroupLst(); }
    void ClearServerGroupLst() { m_group.clear(); }
    void AddItem(std::unique_ptr<TServerGroupItem> group) { m_group.push_back(std::move(group)); }
    int Count() const { return static_cast<int>(m_group.size()); }
    // nullptr outside 0..Count()-1.
    TServerGroupItem* Items(int index) const {
        return index >= 0 && index < Count() ? m_group[static_cast<size_t>(index)].get() : nullptr;
    }

    QString FresURL;
    QString FsceneURL;
    QString FgmResURL;
    QString FresVer;
    QString Frefer;
    QString FsrvRoot;
    TcustomRec Fcustom;

private:
    std::vector<std::unique_ptr<TServerGroupItem>> m_group;  // FGroup
};

}  // namespace oru::directory
