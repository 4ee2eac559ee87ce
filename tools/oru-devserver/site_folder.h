// The folder that configures oru-devserver's directory: a mod list, a server list and an options file.
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

#include "fault.h"
#include "file_fault.h"

namespace oru::devserver {

// The endpoints faults can be set for; "account" stands for every request of the account service.
inline const QStringList kEndpoints = {QStringLiteral("gateway"),    QStringLiteral("modlist"),
                                       QStringLiteral("serverlist"), QStringLiteral("backup1"),
                                       QStringLiteral("backup2"),    QStringLiteral("account")};

// A document of the folder is read whole; a larger one is refused rather than served cut.
inline constexpr qint64 kMaxDocumentBytes = 64 * 1024 * 1024;

struct DirectoryOptions {
    bool encryptServerList = false;  // serve the server list protected and mark the mod list isEncrypt
    bool scrambleModList = false;    // serve mod lists through the substitution table
    int timeWindowSeconds = 600;     // how far a request's time may be from ours
    QStringList gatewayModLists = {QStringLiteral("modlist.json")};  // the files the gateway's "data" names
    QMap<QString, Fault> faults;                                     // by endpoint
    QMap<QString, FileFault> fileFaults;                             // by name below files/
};

class SiteFolder {
public:
    // Reads DIR/modlist.json, DIR/serverlist.json (both required) and DIR/options.ini (optional; its [files]
    // section names per-file faults: NAME=FAULT). A document over kMaxDocumentBytes fails the load with an error
    // naming it.
    static bool load(const QString& dir, SiteFolder* folder, QString* error);

    // The text of a document file of the folder (a plain name, no path), empty when there is none.
    QString document(const QString& name) const;

    QString dir;
    DirectoryOptions options;
    // Every file name of the folder that ends in ".json", with its text.
    QMap<QString, QString> documents;
};

}  // namespace oru::devserver
