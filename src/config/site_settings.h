// Every fixed key, password and address of the launcher, with compiled-in defaults and an INI override.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::config {

struct SiteSettings {
    // [account]
    QString accountBaseUrl;
    QString accountSignKey;
    QString accountExtraParam;
    // [directory]
    QString directoryApiKey;
    // [codec]
    QString outerPassword;
    QString innerPassword;
    QString skinPassword;
    QString launchPassword;
    QString settingsPassword;
    // [gate]
    QString gateAlphabet;
    QString gateDefaultPassword;
    QString gateTokenPassword;   // enciphered form, see DecryptSettingsText
    QString gateAnswerPassword;  // enciphered form
    // [env]
    QString envMarker;
    QString envKey;
    // [update]
    QString albumOrigin;
    QString netdisk360Origin;
    // [platform]
    QString ansiCodepage;
    QString exeRunner;

    static SiteSettings defaults();

    // Defaults, then <launcherDir>/oru-launcher.conf, then the file $ORU_LAUNCHER_CONF names.
    // Rejected values keep the default and add a line to *warnings (also printed on stderr).
    static SiteSettings load(const QString& launcherDir, QStringList* warnings = nullptr);
    // Applies one INI file over *this.
    void applyFile(const QString& path, QStringList* warnings = nullptr);

    // The process-wide settings; defaults until install() is called at start-up.
    static const SiteSettings& current();
    static void install(const SiteSettings& settings);
};

}  // namespace oru::config
