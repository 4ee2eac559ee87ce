// Every fixed key, password and address of the launcher, with compiled-in defaults and an INI override.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::config {

// The sections of the settings file, each a type of its own so that a subsystem is handed exactly the section it
// reads. Member names keep their section's prefix, so code and settings file read alike.
struct AccountSettings {  // [account]
    QString accountBaseUrl;
    QString accountSignKey;
    QString accountExtraParam;
    QString accountQQLogin;      // "1": the QQ scan-login button is offered
    QString accountWeChatLogin;  // "1": the WeChat scan-login button is offered
};

struct DirectorySettings {  // [directory]
    QString directoryApiKey;
};

struct CodecPasswords {  // [codec]
    QString outerPassword;
    QString innerPassword;
    QString skinPassword;
    QString launchPassword;
    QString settingsPassword;
};

struct GateSettings {  // [gate]
    QString gateAlphabet;
    QString gateDefaultPassword;
    QString gateTokenPassword;   // enciphered form, see DecryptSettingsText
    QString gateAnswerPassword;  // enciphered form
};

struct EnvSettings {  // [env]
    QString envMarker;
    QString envKey;
};

struct UpdateSettings {  // [update]
    QString albumOrigin;
    QString netdisk360Origin;
    // Bounds on unpacking one archive, decimal; "0" turns a bound off.
    QString unpackMaxRatio;     // an entry may expand to at most this many times its packed size
    QString unpackMaxTotalMiB;  // what one archive may write in all, in MiB
};

struct PlatformSettings {  // [platform]
    QString ansiCodepage;
    QString exeRunner;
};

// All sections. Each program loads them once at start-up and hands every subsystem its section by value.
struct SiteSettings : AccountSettings,
                      DirectorySettings,
                      CodecPasswords,
                      GateSettings,
                      EnvSettings,
                      UpdateSettings,
                      PlatformSettings {
    static SiteSettings defaults();

    // Defaults, then <launcherDir>/oru-launcher.conf, then the file $ORU_LAUNCHER_CONF names.
    // Rejected values keep the default and add a line to *warnings (also printed on stderr).
    static SiteSettings load(const QString& launcherDir, QStringList* warnings = nullptr);
    // Applies one INI file over *this.
    void applyFile(const QString& path, QStringList* warnings = nullptr);

    const AccountSettings& account() const { return *this; }
    const DirectorySettings& directory() const { return *this; }
    const CodecPasswords& codec() const { return *this; }
    const GateSettings& gate() const { return *this; }
    const EnvSettings& env() const { return *this; }
    const UpdateSettings& update() const { return *this; }
    const PlatformSettings& platform() const { return *this; }
};

// Makes the section's ANSI code page the process's one (common/ansi); false, keeping the old one, when iconv does
// not know it. Each program calls it once after loading its settings.
bool UseAnsiCodePage(const PlatformSettings& platform);

}  // namespace oru::config
