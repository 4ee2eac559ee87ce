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

    const QString& ResFolder() const { return FResFolder; }
    // An empty value stores "OruResource\".
    void setResFolder(const QString& folder);

    TServerList& ServerList() { return FServerList; }
    const TServerList& ServerList() const { return FServerList; }
    TUpdateItems& UpdateItems() { return FUpdateItems; }
    const TUpdateItems& UpdateItems() const { return FUpdateItems; }
    TSecurityFiles& SecurityFiles() { return FSecurityFiles; }
    TModinfo& Modinfo() { return FModinfo; }
    const TModinfo& Modinfo() const { return FModinfo; }
    TSrvlist& Srvlist() { return FSrvlist; }
    const TSrvlist& Srvlist() const { return FSrvlist; }
    const QString& ModInfoMd5() const { return FModInfoMd5; }
    const QString& SrvLstMd5() const { return FSrvLstMd5; }

    int FileCount() const { return FUpdateItems.Count(); }
    int SysFileCount() const { return countOf(TutDownType::dtSystem); }
    int BgFileCount() const { return countOf(TutDownType::dtBackground); }
    int DownIfNeedFileCount() const { return countOf(TutDownType::dtDownIfNeed); }

    // Fingerprints the text, reads it into the mod list object and takes the four page URLs from it.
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

    TUpdateItems FUpdateItems;
    TServerList FServerList;
    QString FResFolder;
    TSecurityFiles FSecurityFiles;
    TModinfo FModinfo;
    TSrvlist FSrvlist;
    QString FModInfoMd5;
    QString FSrvLstMd5;
};

}  // namespace oru::directory
