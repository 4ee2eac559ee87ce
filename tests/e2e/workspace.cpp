// Scenario folders, packing with oru-pack, and reading the files the launcher leaves behind.
#include "workspace.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QTcpServer>

#include "config/password_codec.h"
#include "config/site_settings.h"
#include "private_network.h"

namespace oru::e2e {
namespace {

// Replaces the whole content, and a short write counts as failure. The parent folder must already
// exist, since opening a file does not create it.
bool writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// Port 0 lets the system choose a free port. The socket closes on return, so another process can
// then bind the number; 0 comes back when listening fails.
int freePort() {
    QTcpServer server;
    return server.listen(QHostAddress::LocalHost, 0) ? server.serverPort() : 0;
}

}  // namespace

Workspace::Workspace() {
    // The folders come first because the later writes, starting with the site settings below, do
    // not create them.
    QDir().mkpath(tempFolder());
    QDir().mkpath(runtimeFolder());
    QDir().mkpath(siteFolder());
    QDir().mkpath(path(QStringLiteral("home/Desktop")));
    // XDG_RUNTIME_DIR must be accessible to its owner alone, and Qt checks this.
    QFile::setPermissions(runtimeFolder(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    writeFile(confPath(), QByteArray("[directory]\napi_key=") + kScenarioApiKey + '\n');
    // The test reads the launcher's files with the same settings.
    m_site = config::SiteSettings::defaults();
    // Applied on top of the defaults and only after the file was written, so m_site takes the
    // scenario's key. It is not reloaded when addSiteSettings appends lines later.
    m_site.applyFile(confPath());
}

QProcessEnvironment Workspace::environment() const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("TMPDIR"), tempFolder());
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtimeFolder());
    env.insert(QStringLiteral("ORU_LAUNCHER_CONF"), confPath());
    // Shortcuts, the client folder and the launcher's own key/value file stay inside the workspace.
    env.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("home/.config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("home/.local/share")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), path(QStringLiteral("home/.cache")));
    // The system environment is the starting point, so the desktop session's displays are taken
    // out to keep children off the real screen.
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    return env;
}

// Lines land at the end of the file, after the [directory] section the constructor wrote, so
// settings of another section must bring their own header, as in "[update]\nalbum_origin=...". End
// them with a line break so that a further call starts on a new line.
bool Workspace::addSiteSettings(const QByteArray& lines) const {
    QFile file(confPath());
    return file.open(QIODevice::Append) && file.write(lines) == lines.size();
}

bool Workspace::copyDemoSite(QString* error) {
    const QDir source(QStringLiteral(ORU_SOURCE_DIR "/assets/demo-site"));
    // Only files directly in the folder are listed; a scenario that needs files from subfolders
    // writes them itself.
    const QStringList names = source.entryList(QDir::Files);
    if (!names.contains(QStringLiteral("serverlist.json"))) {
        *error = QStringLiteral("no demo site in ") + source.path();
        return false;
    }
    for (const QString& name : names) {
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(QDir(siteFolder()).filePath(name));
        if (!QFile::copy(source.filePath(name), QDir(siteFolder()).filePath(name))) {
            *error = QStringLiteral("cannot copy ") + name;
            return false;
        }
        // The copy takes over the source's permissions, and a read-only source would make the
        // edits below fail to write.
        QFile::setPermissions(QDir(siteFolder()).filePath(name), QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }
    // Both edits work on the copies just made, so they must follow the loop. Gate ports stay as
    // they are in a private network.
    return withoutUpdates(error) && (InPrivateNetwork() || useFreeGatePorts(error));
}

bool Workspace::editSiteDocument(const QString& name,
                                 const std::function<void(QJsonObject&)>& edit,
                                 QString* error) const {
    // Content that does not parse as a JSON object reaches `edit` as an empty object, and the
    // result still replaces the file.
    const QString path = QDir(siteFolder()).filePath(name);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = QStringLiteral("cannot read ") + path;
        return false;
    }
    QJsonObject document = QJsonDocument::fromJson(file.readAll()).object();
    // Closed before writeFile opens the same path again and truncates it.
    file.close();
    edit(document);
    return writeFile(path, QJsonDocument(document).toJson());
}

bool Workspace::withoutUpdates(QString* error) const {
    return editSiteDocument(
        QStringLiteral("modlist.json"),
        [](QJsonObject& document) {
            for (const char* key :
                 {"UpdateItems", "LoginVerURL", "LoginVerFile", "LoginVerMD5", "LoginVerKind", "LoginVerZip"})
                document.remove(QLatin1String(key));
        },
        error);
}

bool Workspace::useFreeGatePorts(QString* error) const {
    return editSiteDocument(
        QStringLiteral("serverlist.json"),
        [](QJsonObject& document) {
            QJsonArray servers = document.value(QLatin1String("serverData")).toArray();
            // Qt's JSON values are copies, so a changed server must be put back into the array and
            // the array back into the document, or the new ports would be lost.
            for (qsizetype i = 0; i < servers.size(); ++i) {
                QJsonObject server = servers[i].toObject();
                // Only keys already present are replaced, each with a freePort() call of its own,
                // so no server gains a key.
                for (const char* key : {"port", "p"})
                    if (server.contains(QLatin1String(key)))
                        server.insert(QLatin1String(key), freePort());
                servers[i] = server;
            }
            document.insert(QLatin1String("serverData"), servers);
        },
        error);
}

bool Workspace::writeSiteFile(const QString& name, const QByteArray& bytes) const {
    return writeFile(QDir(siteFolder()).filePath(name), bytes);
}

// The record is kept as <name>.json beside the launcher <name>, so packing again under the same
// name replaces the record. The result can be started more than once.
QString Workspace::pack(const QJsonObject& record, const QString& name, QString* error) const {
    const QString config = path(name + QStringLiteral(".json"));
    const QString out = path(name);
    if (!writeFile(config, QJsonDocument(record).toJson())) {
        *error = QStringLiteral("cannot write ") + config;
        return QString();
    }
    QProcess pack;
    pack.setProcessEnvironment(environment());
    pack.start(QStringLiteral(ORU_BIN_DIR "/oru-pack"),
               {QStringLiteral("build"), QStringLiteral("--image"), QStringLiteral(ORU_BIN_DIR "/oru-launcher"),
                QStringLiteral("--config"), config, QStringLiteral("--skin"), QStringLiteral(ORU_DEMO_SKIN_BLOCK),
                QStringLiteral("-o"), out});
    // waitForFinished also returns false when the program could not start, so this covers a
    // missing oru-pack, a run beyond 20 seconds, a crash and a non-zero exit. Killing only matters
    // after the timeout.
    if (!pack.waitForFinished(20000) || pack.exitStatus() != QProcess::NormalExit || pack.exitCode() != 0) {
        *error = QStringLiteral("oru-pack failed: ") + QString::fromLocal8Bit(pack.readAllStandardError());
        pack.kill();
        return QString();
    }
    return out;
}

bool Workspace::hasSettings(const QString& title) const {
    return QFile::exists(QDir(tempFolder()).filePath(title + QStringLiteral(".ini")));
}

// Keys before any section header are stored as "/Key", and a repeated key keeps its last value.
QMap<QString, QString> Workspace::settings(const QString& title) const {
    QMap<QString, QString> values;
    QFile file(QDir(tempFolder()).filePath(title + QStringLiteral(".ini")));
    if (!file.open(QIODevice::ReadOnly))
        return values;
    QString section;
    for (QByteArray line : file.readAll().split('\n')) {
        line = line.trimmed();
        // Without removing the UTF-8 byte order mark, a header on the first line would not begin
        // with '[' and its section would be missed.
        if (line.startsWith("\xEF\xBB\xBF"))
            line.remove(0, 3);
        if (line.startsWith('[') && line.endsWith(']')) {
            section = QString::fromUtf8(line.mid(1, line.size() - 2));
        } else if (const qsizetype eq = line.indexOf('='); eq > 0) {
            // Only the first '=' splits the line, so "Key=a=b" under [Main] gives "Main/Key" ->
            // "a=b". A line with no '=' or nothing before it is skipped, and spaces around the '='
            // are kept.
            values.insert(section + u'/' + QString::fromUtf8(line.left(eq)), QString::fromUtf8(line.mid(eq + 1)));
        }
    }
    return values;
}

QString Workspace::cachedServerInfo(const QString& title) const {
    QFile file(QDir(tempFolder()).filePath(title + QStringLiteral(".txt")));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    // Deciphering uses the codec of the settings read in the constructor, so it matches the
    // launcher only while both use the same values. Trimming drops a trailing line break that is
    // not part of the ciphered text.
    return config::DecryptSettingsText(QString::fromLatin1(file.readAll()).trimmed(), m_site.codec());
}

}  // namespace oru::e2e
