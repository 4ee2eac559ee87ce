// The settings file and the server information cache of one launcher file.
#include "core/settings_store.h"

#include "config/launcher_file.h"

namespace oru::core {

// Binds the free load and save functions to one launcher file. Each call reads the title again and
// builds the file name from it and the temporary folder, so no name is cached.
SettingsStore::SettingsStore(QString tempPath, QString launcherPath, config::CodecPasswords codec)
    : m_tempPath(std::move(tempPath)), m_launcherPath(std::move(launcherPath)), m_codec(std::move(codec)) {}

QString SettingsStore::Title() const {
    return config::ReadLauncherTitle(m_launcherPath, m_codec);
}

QString SettingsStore::SettingsFileName() const {
    // The core:: prefix is required: inside the class the member of the same name hides the free
    // function, and the call would not compile.
    return core::SettingsFileName(m_tempPath, Title());
}

QString SettingsStore::ServerInfoCacheFileName() const {
    return core::ServerInfoCacheFileName(m_tempPath, Title());
}

void SettingsStore::LoadSettings(LocalSettings& settings) const {
    core::LoadSettings(SettingsFileName(), &settings);
}

bool SettingsStore::SaveSettings(const LocalSettings& settings) const {
    return core::SaveSettings(SettingsFileName(), settings);
}

void SettingsStore::LoadServerInfoCache(LocalSettings& settings) const {
    core::LoadServerInfoCache(ServerInfoCacheFileName(), m_codec, &settings);
}

bool SettingsStore::SaveServerInfoCache(const LocalSettings& settings) const {
    return core::SaveServerInfoCache(ServerInfoCacheFileName(), m_codec, settings);
}

}  // namespace oru::core
