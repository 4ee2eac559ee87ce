// The mod list document object: what the directory says about the operator's game and where its server list is.
#pragma once

#include <QString>
#include <cstdint>

#include "directory/mod_list_updates.h"

namespace oru::directory {

struct TModDateItem {
    QString id;
    QString name;
    QString logo;
    QString srvlist;
    QString operid;
    QString winURL;
    QString noticeURL;
    QString homeURL;
    QString helpURL;
};

class TModinfo {
public:
    // Reads a mod list text (plain JSON, or a scrambled one). True when it parsed as a JSON object. The game type
    // becomes "kv25D" when the document names exactly that type, and is left alone otherwise. Malformed update
    // members are left out with a log line.
    bool InitModinfo(const QString& Source, QString& GameType);

    QString WinUrl() const { return ModeItemAray.winURL; }
    QString NoticeUrl() const { return ModeItemAray.noticeURL; }
    QString HomeUrl() const { return ModeItemAray.homeURL; }
    QString HelpUrl() const { return ModeItemAray.helpURL; }
    QString Ver() const { return resVer; }
    QString ServerLstUrl() const { return ModeItemAray.srvlist; }
    void setServerLstUrl(const QString& url) { ModeItemAray.srvlist = url; }
    bool needNP() const { return FneedNP; }
    bool isEncrypt() const { return FisEncrypt; }

    QString resURL;
    QString resVer;
    QString refer;
    int32_t urlsuffix = 0;
    int32_t currVersion = 0;
    int32_t reviewVersion = 0;
    TModDateItem ModeItemAray;
    bool FneedNP = false;
    bool FisEncrypt = false;
    // The update members of the last document read; empty when it had none.
    ModListUpdates updates;
};

}  // namespace oru::directory
