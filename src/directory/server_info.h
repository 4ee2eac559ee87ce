// The launcher's model of what the directory said: server entries, update items, display and client options, and
// the two document objects with fingerprints of the texts they came from.
#pragma once

#include <QString>
#include <cstdint>

#include "directory/modinfo.h"
#include "directory/security_file.h"
#include "directory/server_item.h"
#include "directory/srvlist.h"
#include "directory/update_item.h"

namespace oru::directory {

enum class TDisplaySize : uint8_t { dsNormal, ds1024, ds800 };

class TServerInfo {
public:
    TServerInfo() = default;
    TServerInfo(const TServerInfo&) = delete;
    TServerInfo& operator=(const TServerInfo&) = delete;

    // Empties the update items, the server entries and the page URLs and resets the display options; everything
    // else (documents, fingerprints, launcher update, client and account form fields) keeps its value.
    void Clear();

    const QString& ResFolder() const { return m_resFolder; }
    // An empty value stores "OruResource\".
    void setResFolder(const QString& folder);

    TServerList& ServerList() { return m_serverList; }
    const TServerList& ServerList() const { return m_serverList; }
    TUpdateItems& UpdateItems() { return m_updateItems; }
    const TUpdateItems& UpdateItems() const { return m_updateItems; }
    TSecurityFiles& SecurityFiles() { return m_securityFiles; }
    TModinfo& Modinfo() { return m_modinfo; }
    const TModinfo& Modinfo() const { return m_modinfo; }
    TSrvlist& Srvlist() { return m_srvlist; }
    const TSrvlist& Srvlist() const { return m_srvlist; }
    const QString& ModInfoMd5() const { return m_modInfoMd5; }
    const QString& SrvLstMd5() const { return m_srvLstMd5; }

    int FileCount() const { return m_updateItems.Count(); }
    int SysFileCount() const { return countOf(TutDownType::dtSystem); }
    int BgFileCount() const { return countOf(TutDownType::dtBackground); }
    int DownIfNeedFileCount() const { return countOf(TutDownType::dtDownIfNeed); }

    // Fingerprints the text, reads it into the mod list object and takes the four page URLs from it, and the update
    // items and launcher update fields it names (the items replace the model's).
    bool LoadModInfoFromJSONString(const QString& Source, QString& GameType);
    // Fingerprints the text, reads it into the server list object and appends its servers to the server entries
    // (groups in order, each group's servers last to first); entries whose numbers do not convert are skipped.
    bool LoadServerListFromJSONString(const QString& Source);

    // Fields read and written directly, with their values after creation.
    QString FLoginURL;
    QString FPayURL;
    QString FHomeURL;
    QString FContactURL;
    QString FMiniURL;
    bool FClassicsUI = true;
    bool FFullScreen = false;
    bool FVBlank = true;
    bool FDo3D = true;
    TDisplaySize FDisplaySize = TDisplaySize::ds1024;
    QString FMiniPwd;
    bool FEnabledMini = false;
    bool FLoginVerZip = false;
    QString FLoginVerMD5;
    TupDownKind FLoginVerKind = TupDownKind::dkHttp;
    QString FLoginVerURL;
    QString FLoginVerFile;
    uint8_t FClientType = 0;
    bool FAutoClientType = true;
    uint8_t FMaxClient = 3;
    uint8_t FAssistantKind = 0;
    bool FCreateShortCut = true;
    QString FClientFileName = QStringLiteral("墨岩远航.exe");
    bool FIDLetterNum = false;
    bool FIDFirstLetter = false;
    bool FIDShowName = true;
    bool FIDShowBirth = true;
    bool FIDShowQS = true;
    bool FIDShowMobile = true;
    bool FIDShowID = true;
    bool FIDShowQQ = true;
    bool FIDShowMail = true;
    bool FIDNameReq = false;
    bool FIDBirthReq = false;
    bool FIDQSReq = false;
    bool FIDQQReq = false;
    bool FIDMailReq = false;
    bool FIDMobileReq = false;
    bool FIDIDReq = false;
    QString FSrvListString;

private:
    int countOf(TutDownType type) const;

    TUpdateItems m_updateItems;      // FUpdateItems
    TServerList m_serverList;        // FServerList
    QString m_resFolder;             // FResFolder
    TSecurityFiles m_securityFiles;  // FSecurityFiles
    TModinfo m_modinfo;              // FModinfo
    TSrvlist m_srvlist;              // FSrvlist
    QString m_modInfoMd5;            // FModInfoMd5
    QString m_srvLstMd5;             // FSrvLstMd5
};

}  // namespace oru::directory
