// The server list document object.
#include "directory/srvlist.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include "directory/json_read.h"

namespace oru::directory {

namespace {

struct ParsedServer {
    int32_t tag = 0;
    int32_t srvid = 0;
    int32_t port = 0;
    int32_t state = 0;
    int32_t mainsrvid = 0;
    QString name;
    QString urlsuffix;
    QString host;
    QString portxy;
    QString beta;
    QString color;
};

QString defaultHost(int32_t mainsrvid, const QString& root) {
    return QStringLiteral("s%1-%2").arg(mainsrvid).arg(root);
}

ParsedServer readServer(const QJsonObject& o, const QString& root) {
    ParsedServer s;
    s.tag = jsonInt(o, QStringLiteral("tag"));
    s.srvid = jsonInt(o, QStringLiteral("srvid"));
    s.port = jsonInt(o, QStringLiteral("port"));
    s.state = jsonInt(o, QStringLiteral("state"));
    s.mainsrvid = jsonInt(o, QStringLiteral("mainsrvid"));
    s.name = jsonText(o, QStringLiteral("srvname"));
    s.urlsuffix = jsonText(o, QStringLiteral("urlsuffix"));
    s.host = defaultHost(s.mainsrvid, root);
    const QString ip = jsonText(o, QStringLiteral("srvip"));
    if (!ip.isEmpty())
        s.host = ip;
    if (s.tag == 0) {
        // The compact form replaces every long value, present or not.
        s.tag = jsonInt(o, QStringLiteral("t"));
        s.srvid = jsonInt(o, QStringLiteral("d"));
        s.port = jsonInt(o, QStringLiteral("p"));
        s.state = jsonInt(o, QStringLiteral("s"));
        s.mainsrvid = jsonInt(o, QStringLiteral("m"));
        s.name = jsonText(o, QStringLiteral("n"));
        s.urlsuffix = jsonText(o, QStringLiteral("u"));
        s.host = defaultHost(s.mainsrvid, root);
        const QString i = jsonText(o, QStringLiteral("i"));
        if (!i.isEmpty())
            s.host = i;
    }
    s.portxy = jsonText(o, QStringLiteral("x"));
    s.beta = jsonText(o, QStringLiteral("beta"));
    s.color = jsonText(o, QStringLiteral("name_color"));
    return s;
}

}  // namespace

bool TSrvlist::InitServerLst(const QString& GameList) {
    if (GameList.isEmpty())
        return false;
    ClearServerGroupLst();
    QJsonObject root;
    if (!parseJsonObject(GameList.toUtf8(), &root))
        return false;

    FresURL = jsonText(root, QStringLiteral("resURL"));
    FsceneURL = jsonText(root, QStringLiteral("sceneURL"));
    FgmResURL = jsonText(root, QStringLiteral("gmResURL"));
    FresVer = jsonText(root, QStringLiteral("resVer"));
    Frefer = jsonText(root, QStringLiteral("refer"));
    FsrvRoot = jsonText(root, QStringLiteral("srvRoot"));

    const QJsonValue groups = root.value(QStringLiteral("serverGroup"));
    if (groups.isArray()) {
        for (const QJsonValue& g : groups.toArray()) {
            const QJsonObject o = g.toObject();
            AddItem(std::make_unique<TServerGroupItem>(jsonText(o, QStringLiteral("name")),
                                                       jsonInt(o, QStringLiteral("tag")),
                                                       jsonInt(o, QStringLiteral("hide"))));
        }
    }

    Fcustom.hideCopyright = 0;
    const QJsonValue custom = root.value(QStringLiteral("custom"));
    if (custom.isObject())
        Fcustom.hideCopyright = jsonInt(custom.toObject(), QStringLiteral("hideCopyright"));

    const QJsonValue data = root.value(QStringLiteral("serverData"));
    if (data.isArray()) {
        // Each server object is read once and bucketed by tag, so distributing them over the groups stays linear;
        // the order (groups in document order, each with its servers in array order) is that of a full walk.
        const QJsonArray servers = data.toArray();
        std::vector<ParsedServer> parsed;
        parsed.reserve(static_cast<size_t>(servers.size()));
        QHash<int32_t, std::vector<int>> byTag;
        for (const QJsonValue& v : servers) {
            ParsedServer s = readServer(v.toObject(), FsrvRoot);
            if (s.state == 5)
                continue;
            byTag[s.tag].push_back(static_cast<int>(parsed.size()));
            parsed.push_back(std::move(s));
        }
        for (const auto& group : FGroup) {
            const auto it = byTag.constFind(group->Tag());
            if (it == byTag.constEnd())
                continue;
            for (int index : *it) {
                const ParsedServer& s = parsed[static_cast<size_t>(index)];
                group->AddItem(std::make_unique<TServerItem_JSON>(
                    s.color, s.host, QString::number(s.srvid), s.name, QString::number(s.port), s.beta,
                    QString::number(s.state), s.urlsuffix, s.portxy, s.tag, s.mainsrvid));
            }
        }
    }
    return true;
}

}  // namespace oru::directory
