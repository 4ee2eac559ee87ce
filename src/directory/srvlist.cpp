// The server list document object.
#include "directory/srvlist.h"

#include <QHash>
#include <QJsonArray>
#include <QJsonObject>

#include "directory/json_read.h"

namespace oru::directory {

namespace {

// Turns a server list JSON text into server groups that own their servers. InitServerLst empties
// the group list, reads the list's texts, adds the groups, and only then parses the servers and
// hands each one to the groups with its tag. The order matters: srvRoot builds the host of a
// server that gives none, and the groups must exist before servers can be placed. ParsedServer
// holds one server's values between these two steps, so several groups can be filled from a single
// parse.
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

// mainsrvid 12 with root "abc" gives "s12-abc". The root is substituted last, so a percent sign
// inside it is not taken for a place marker.
QString defaultHost(int32_t mainsrvid, const QString& root) {
    return QStringLiteral("s%1-%2").arg(mainsrvid).arg(root);
}

// The member names of one server object; the compact form spells the same values with single letters.
struct ServerMembers {
    QLatin1String tag, srvid, port, state, mainsrvid, name, urlsuffix, host;
};
constexpr ServerMembers kLongMembers{QLatin1String("tag"),       QLatin1String("srvid"),     QLatin1String("port"),
                                     QLatin1String("state"),     QLatin1String("mainsrvid"), QLatin1String("srvname"),
                                     QLatin1String("urlsuffix"), QLatin1String("srvip")};
constexpr ServerMembers kCompactMembers{QLatin1String("t"), QLatin1String("d"), QLatin1String("p"), QLatin1String("s"),
                                        QLatin1String("m"), QLatin1String("n"), QLatin1String("u"), QLatin1String("i")};

// Overwrites all eight values, so a second call with other member names leaves nothing of the
// first. mainsrvid has to be read before the host, because the default host is built from it.
void readServerValues(const QJsonObject& o, const QString& root, const ServerMembers& m, ParsedServer* s) {
    s->tag = jsonInt(o, m.tag);
    s->srvid = jsonInt(o, m.srvid);
    s->port = jsonInt(o, m.port);
    s->state = jsonInt(o, m.state);
    s->mainsrvid = jsonInt(o, m.mainsrvid);
    s->name = jsonText(o, m.name);
    s->urlsuffix = jsonText(o, m.urlsuffix);
    const QString host = jsonText(o, m.host);
    s->host = host.isEmpty() ? defaultHost(s->mainsrvid, root) : host;
}

ParsedServer readServer(const QJsonObject& o, const QString& root) {
    ParsedServer s;
    // The long names are tried first and a tag of 0 is the sign to try the compact ones:
    // {"t":3,"d":7} has no "tag", so the second read yields tag 3 and srvid 7. The three members
    // read afterwards have the same names in both forms.
    readServerValues(o, root, kLongMembers, &s);
    if (s.tag == 0)
        readServerValues(o, root, kCompactMembers, &s);  // replaces every long value, present or not
    s.portxy = jsonText(o, QStringLiteral("x"));
    s.beta = jsonText(o, QStringLiteral("beta"));
    s.color = jsonText(o, QStringLiteral("name_color"));
    return s;
}

}  // namespace

bool TSrvlist::InitServerLst(const QString& GameList) {
    if (GameList.isEmpty())
        return false;
    // The groups go before the parse, so a text that is no JSON object leaves the list empty,
    // while the texts and Fcustom keep the values of the previous document.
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
            // An element that is not an object becomes an empty object here and still adds a
            // group.
            const QJsonObject o = g.toObject();
            AddItem(std::make_unique<TServerGroupItem>(jsonText(o, QStringLiteral("name")),
                                                       jsonInt(o, QStringLiteral("tag")),
                                                       jsonInt(o, QStringLiteral("hide"))));
        }
    }

    // Reset first, so that a document without a "custom" object does not inherit the flag of the
    // one read before.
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
            // The size before push_back is the index this server is about to get, so the two lines
            // must stay in this order. Tags 2, 1, 2 give byTag[2] = {0, 2} and byTag[1] = {1}.
            byTag[s.tag].push_back(static_cast<int>(parsed.size()));
            parsed.push_back(std::move(s));
        }
        // Groups sharing a tag each get their own item for the same server; a server whose tag
        // matches no group is dropped.
        for (const auto& group : m_group) {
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
