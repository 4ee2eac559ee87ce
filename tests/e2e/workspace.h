// One scenario's private folders (temporary, runtime, site, launchers) and the launcher files it packs and reads.
#pragma once

#include <QJsonObject>
#include <QMap>
#include <QProcessEnvironment>
#include <QString>
#include <QTemporaryDir>
#include <functional>

#include "config/site_settings.h"

namespace oru::e2e {

class Workspace {
public:
    Workspace();

    bool isValid() const { return m_root.isValid(); }
    // Leaves the folders in place after the scenario, so what a failed one left can be looked at.
    void keep() { m_root.setAutoRemove(false); }
    QString path(const QString& name) const { return m_root.filePath(name); }
    QString tempFolder() const { return path(QStringLiteral("temp")); }
    QString runtimeFolder() const { return path(QStringLiteral("runtime")); }
    QString siteFolder() const { return path(QStringLiteral("site")); }
    // The site settings file both the launcher and oru-devserver read through ORU_LAUNCHER_CONF.
    QString confPath() const { return path(QStringLiteral("site.conf")); }

    // Environment of every child: offscreen Qt, this workspace's temporary and runtime folders and site settings.
    QProcessEnvironment environment() const;

    // Copies the demo site folder into siteFolder(), without the update items and launcher update of its mod list
    // (a scenario adds what it needs). Outside a private network its gate ports are replaced by free ones, so the
    // scenario does not depend on fixed ports being free.
    bool copyDemoSite(QString* error);
    bool writeSiteFile(const QString& name, const QByteArray& bytes) const;
    // Adds lines to the site settings both sides read.
    bool addSiteSettings(const QByteArray& lines) const;

    // Packs the launcher image with the demo skin block and RECORD; returns the launcher's path, empty on failure.
    QString pack(const QJsonObject& record, const QString& name, QString* error) const;

    // The launcher's settings file <temp>/<title>.ini as "Section/Key" -> value; empty when there is none.
    QMap<QString, QString> settings(const QString& title) const;
    bool hasSettings(const QString& title) const;
    // The server information cache <temp>/<title>.txt, deciphered; empty when there is none or it does not decipher.
    QString cachedServerInfo(const QString& title) const;

private:
    bool useFreeGatePorts(QString* error) const;
    bool withoutUpdates(QString* error) const;
    // Reads a JSON document of the site folder, lets `edit` change it and writes it back.
    bool editSiteDocument(const QString& name, const std::function<void(QJsonObject&)>& edit, QString* error) const;

    QTemporaryDir m_root;
    // What the launcher reads from confPath(): the cache file's password.
    config::SiteSettings m_site;
};

// The directory api key of the scenarios' site settings: not the built-in one, so requests are only signed right
// when both sides read ORU_LAUNCHER_CONF.
inline constexpr char kScenarioApiKey[] = "E2eDirKey4TestsQ";

}  // namespace oru::e2e
