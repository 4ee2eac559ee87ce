// The mod list document object.
#include "directory/modinfo.h"

#include <QJsonArray>
#include <QJsonObject>

#include "directory/directory_log.h"
#include "directory/json_read.h"
#include "directory/mod_list_substitution.h"

namespace oru::directory {

// Turns a mod list text into the fields of TModinfo. The text is first parsed as it stands, and
// only when that fails is it unscrambled and parsed again. The update members are read last, and
// each problem found in them is logged without failing the read. A text that parses neither way
// returns false before the other fields are touched, so they keep the previous document's values.
bool TModinfo::InitModinfo(const QString& Source, QString& GameType) {
    // Cleared ahead of the early returns, so a failed read cannot leave the previous document's
    // updates to be applied again.
    updates = {};
    if (Source.isEmpty())
        return false;
    QJsonObject root;
    if (!parseJsonObject(Source.toUtf8(), &root) &&
        !parseJsonObject(ModListSubstitution::transcodeAndUnscramble(Source).toUtf8(), &root))
        return false;

    resURL = jsonText(root, QStringLiteral("resURL"));
    resVer = jsonText(root, QStringLiteral("resVer"));
    refer = jsonText(root, QStringLiteral("refer"));
    urlsuffix = jsonInt(root, QStringLiteral("urlsuffix"));
    currVersion = jsonInt(root, QStringLiteral("currVersion"));
    reviewVersion = jsonInt(root, QStringLiteral("reviewVersion"));

    if (jsonText(root, QStringLiteral("gameType")) == QLatin1String("kv25D"))
        GameType = QStringLiteral("kv25D");

    const QJsonValue custom = root.value(QStringLiteral("customData"));
    // Without a customData object both flags keep their earlier values; with one, a flag is true
    // only when its member reads as 1.
    if (custom.isObject()) {
        const QJsonObject c = custom.toObject();
        FneedNP = jsonInt(c, QStringLiteral("npOpenStatus")) == 1;
        FisEncrypt = jsonInt(c, QStringLiteral("isEncrypt")) == 1;
    }

    const QJsonValue mods = root.value(QStringLiteral("modData"));
    // Only the first entry is used. An absent or empty modData leaves ModeItemAray, and with it
    // the server list URL, as it was.
    if (mods.isArray() && !mods.toArray().isEmpty()) {
        const QJsonObject m = mods.toArray().at(0).toObject();
        ModeItemAray.id = jsonText(m, QStringLiteral("id"));
        ModeItemAray.name = jsonText(m, QStringLiteral("name"));
        ModeItemAray.logo = jsonText(m, QStringLiteral("logo"));
        ModeItemAray.srvlist = jsonText(m, QStringLiteral("srvlist"));
        ModeItemAray.operid = jsonText(m, QStringLiteral("operid"));
        ModeItemAray.winURL = jsonText(m, QStringLiteral("winURL"));
        ModeItemAray.noticeURL = jsonText(m, QStringLiteral("noticeURL"));
        ModeItemAray.homeURL = jsonText(m, QStringLiteral("homeURL"));
        ModeItemAray.helpURL = jsonText(m, QStringLiteral("helpURL"));
    }
    QStringList problems;
    updates = ModListUpdates::read(root, &problems);
    for (const QString& problem : problems)
        qCWarning(lcDirectory).noquote() << "mod list update member ignored:" << problem;
    return true;
}

}  // namespace oru::directory
