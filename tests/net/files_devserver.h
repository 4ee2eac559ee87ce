// oru-devserver as a child process (as operators run it) serving a site folder's files/, for the network layer's
// download tests: the files' address and what the devserver reports about each /files/ request.
#pragma once

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <functional>

#include "dev_server_process.h"
#include "directory/devserver_site.h"
#include "support/test_files.h"
#include "wait_until.h"

namespace oru::net::testing {

inline QByteArray RandomBytes(qsizetype size, quint32 seed) {
    QByteArray bytes(size, '\0');
    QRandomGenerator generator(seed);
    for (char& c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

class FilesDevserver {
public:
    // `prepare` may add to the site folder (files/ exists by then) before the devserver starts.
    explicit FilesDevserver(const std::function<void(directory::testing::SiteDir& site)>& prepare) {
        QDir(m_site.path()).mkdir(QStringLiteral("files"));
        m_site.withoutGates();
        prepare(m_site);
        QString error;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        if (!m_server.start(m_site.path(), {}, env, &error))
            ADD_FAILURE() << error.toStdString();
    }

    QString filePath(const QString& name) const {
        return QDir(m_site.path()).filePath(QStringLiteral("files/") + name);
    }
    QString url(const QString& name) const {
        return m_server.gatewayUrl().replace(QStringLiteral("/gsl/gateway"), QStringLiteral("/files/")) + name;
    }
    qsizetype requests() const { return m_server.requestsOf(QStringLiteral("files")).size(); }
    // The /files/ requests since `from`, once at least `count` arrived (the devserver's lines come through this
    // process's event loop).
    QList<e2e::DevRequest> requestsSince(qsizetype from, qsizetype count) const {
        e2e::WaitUntil([&] { return requests() >= from + count; }, 5000);
        return m_server.requestsOf(QStringLiteral("files")).mid(from);
    }

private:
    directory::testing::SiteDir m_site;
    e2e::DevServerProcess m_server;
};

}  // namespace oru::net::testing
