// The server information model.
#include "directory/server_info.h"

#include "common/hashing.h"

namespace oru::directory {

// Resets the model and fills it from the two directory documents. Reading a mod list overwrites
// the page URLs and applies the update members, while reading a server list appends entries, so a
// fresh list needs Clear first. Both loaders store the text's fingerprint before parsing, so it
// changes even when the read fails.
void TServerInfo::Clear() {
    m_updateItems.Clear();
    m_serverList.Clear();
    FLoginURL.clear();
    FPayURL.clear();
    FHomeURL.clear();
    FContactURL.clear();
    FClassicsUI = true;
    FFullScreen = false;
    FVBlank = true;
    FDo3D = true;
    FDisplaySize = TDisplaySize::ds1024;
    FMiniPwd.clear();
    FEnabledMini = false;
    FMiniURL.clear();
    FAssistantKind = 0;
}

void TServerInfo::setResFolder(const QString& folder) {
    m_resFolder = folder.isEmpty() ? QStringLiteral("OruResource\\") : folder;
}

int TServerInfo::countOf(TutDownType type) const {
    int n = 0;
    for (const auto& item : m_updateItems)
        n += item->FDownType == type ? 1 : 0;
    return n;
}

bool TServerInfo::LoadModInfoFromJSONString(const QString& Source, QString& GameType) {
    m_modInfoMd5 = oru::common::MD5Fingerprint(Source);
    const bool result = m_modinfo.InitModinfo(Source, GameType);
    // These are copied whether or not the read succeeded; after a failure they come from what
    // m_modinfo still holds.
    FLoginURL = m_modinfo.NoticeUrl();
    FPayURL = m_modinfo.HomeUrl();
    FHomeURL = m_modinfo.HomeUrl();
    FContactURL = m_modinfo.HelpUrl();
    // A failed read leaves updates empty, so this step then changes nothing in the model.
    m_modinfo.updates.applyTo(*this);
    return result;
}

bool TServerInfo::LoadServerListFromJSONString(const QString& Source) {
    m_srvLstMd5 = oru::common::MD5Fingerprint(Source);
    const bool result = m_srvlist.InitServerLst(Source);
    // An empty text leaves the previous document's groups in place; walking them again would list every server
    // twice, so it appends nothing.
    if (Source.isEmpty())
        return result;
    for (int g = 0; g < m_srvlist.Count(); ++g) {
        const TServerGroupItem* group = m_srvlist.Items(g);
        // Walks backwards: a group listing A, B, C is appended as C, B, A, and the tree later
        // shows that order.
        for (int i = group->Count() - 1; i >= 0; --i) {
            const TServerItem_JSON* entry = group->Items(i);
            bool portOk = false;
            bool stateOk = false;
            int port = entry->Port().toInt(&portOk, 10);
            const int state = entry->State().toInt(&stateOk, 10);
            // A non-empty portxy replaces both the port and its conversion flag. Port "7000" with
            // portxy "7100" gives 7100, and a portxy that is not a number drops the entry even
            // when Port converts.
            if (!entry->portxy().isEmpty())
                port = entry->portxy().toInt(&portOk, 10);
            if (!portOk || !stateOk)
                continue;
            TServerItem* item = m_serverList.Add();
            item->setGroupName(group->Name());
            item->setDisplayName(entry->Srvname());
            item->setHost(entry->Host());
            item->setPort(port);
            item->setSrvid(entry->Srvid());
            item->setState(state);
            item->setImageIndex(1);
        }
    }
    return result;
}

}  // namespace oru::directory
