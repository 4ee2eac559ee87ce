// Where the player's values are kept between runs: the settings file and the server information cache of this
// launcher's title, in the temporary folder.
#pragma once

#include <QString>

#include "config/site_settings.h"
#include "core/local_settings.h"

namespace oru::core {

class SettingsStore {
public:
    // `tempPath` ends with a separator; the title is read from the launcher file at every use, with `codec`, which
    // also enciphers the cache.
    SettingsStore(QString tempPath, QString launcherPath, config::CodecPasswords codec);

    QString Title() const;
    QString SettingsFileName() const;
    QString ServerInfoCacheFileName() const;

    void LoadSettings(LocalSettings& settings) const;
    bool SaveSettings(const LocalSettings& settings) const;
    void LoadServerInfoCache(LocalSettings& settings) const;
    bool SaveServerInfoCache(const LocalSettings& settings) const;

private:
    QString m_tempPath;
    QString m_launcherPath;
    config::CodecPasswords m_codec;
};

}  // namespace oru::core
