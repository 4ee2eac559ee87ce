// The server information model.
#include "directory/server_info.h"

#include "common/hashing.h"

namespace oru::directory {

void TServerInfo::Clear() {
    FUpdateItems.Clear();
    FServerList.Clear();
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
    FResFolder = folder.isEmpty() ? QStringLiteral("OruResource\\") : folder;
}

int TServerInfo::countOf(TutDownType type) const {
    int n = 0;
    for (const auto& item : FUpdateItems)
        n += item->FDownType == type ? 1 : 0;
    return n;
}

bool TServerInfo::LoadModInfoFromJSONString(const QString& Source, QString& GameType) {
    FModInfoMd5 = oru::common::MD5Fingerprint(Source);
    const bool result = FModinfo.InitModinfo(Source, GameType);
    FLoginURL = FModinfo.NoticeUrl();
    FPayURL = FModinfo.HomeUrl();
    FHomeURL = FModinfo.HomeUrl();
    FContactURL = FModinfo.HelpUrl();
    return result;
}

bool TServerInfo::LoadServerListFromJSONString(const QString& Source) {
    FSrvLstMd5 = oru::common::MD5Fingerprint(Source);
    const bool result = FSrvlist.InitServerLst(Source);
    // An empty text leaves the previous document's groups in place; walking them again would list every server
    // twice, so it appends nothing.
    if (Source.isEmpty())
        return result;
    for (int g = 0; g < FSrvlist.Count(); ++g) {
        const TServerGroupItem* group = FSrvlist.Items(g);
        for (int i = group->Count() - 1; i >= 0; --i) {
            const TServerItem_JSON* entry = group->Items(i);
            bool portOk = false;
            bool stateOk = false;
            int port = entry->Port().toInt(&portOk, 10);
            const int state = entry->State().toInt(&stateOk, 10);
            if (!entry->portxy().isEmpty())
                port = entry->portxy().toInt(&portOk, 10);
            if (!portOk || !stateOk)
                continue;
            TServerItem* item = FServerList.Add();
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
