// A temporary oru-devserver site folder for the integration tests.
#pragma once

#include <QDir>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

namespace oru::directory::testing {

inline const char kSiteModList[] = R"({"resVer": "1.0", "gameType": "kv25D",
  "modData": [{"id": "1", "name": "演示", "srvlist": "{{base}}/gsl/auth/server_list_auth/serverlist.json",
               "noticeURL": "{{base}}/notice.html", "homeURL": "http://127.0.0.1/home"}]})";

inline const char kSiteServerList[] = R"({"srvRoot": "local.test",
  "serverGroup": [{"name": "一组", "tag": 1}, {"name": "二组", "tag": 2}],
  "serverData": [
    {"tag": 1, "srvid": 101, "port": 7101, "state": 2, "srvname": "龙一", "srvip": "127.0.0.1"},
    {"tag": 2, "srvid": 201, "port": 7201, "state": 1, "srvname": "凤一", "srvip": "127.0.0.1"},
    {"t": 1, "d": 102, "p": 7102, "s": 3, "n": "龙二", "i": "127.0.0.1"}
  ]})";

class SiteDir {
public:
    SiteDir() {
        write(QStringLiteral("modlist.json"), kSiteModList);
        write(QStringLiteral("serverlist.json"), kSiteServerList);
    }
    void write(const QString& name, const QByteArray& text) {
        QFile file(QDir(dir.path()).filePath(name));
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            file.write(text);
    }
    QString path() const { return dir.path(); }
    // A server list without servers: an oru-devserver process then opens no gate, so tests that only want its HTTP
    // side can run in parallel without contending for the fixed gate ports above.
    void withoutGates() {
        write(QStringLiteral("serverlist.json"), R"({"srvRoot": "local.test", "serverGroup": [], "serverData": []})");
    }

private:
    QTemporaryDir dir;
};

}  // namespace oru::directory::testing
