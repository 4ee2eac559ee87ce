// The values the launcher keeps between runs, their settings file and server information cache, and the skin's
// resolution choice.
#pragma once

#include <QString>
#include <QStringList>
#include <cstdint>

#include "common/display_settings.h"
#include "config/site_settings.h"

namespace oru::core {

// The player's values, owned by the controller and handed by reference to whoever reads or changes them.
struct LocalSettings {
    QString savedAccount;
    int32_t selectedServerId = 0;
    int32_t resolutionIndex = 8;
    QString resolutionText;
    int32_t resolutionWidth = 1024;
    int32_t resolutionHeight = 768;
    common::DisplaySettings display;
    QString cachedServerInfo;
};

// <temp>/<title>.ini and <temp>/<title>.txt; tempPath ends with a separator.
QString SettingsFileName(const QString& tempPath, const QString& title);
QString ServerInfoCacheFileName(const QString& tempPath, const QString& title);

// Reads the file into *settings; a missing file changes nothing. An empty "Resolution" selects the earlier layout.
void LoadSettings(const QString& path, LocalSettings* settings);
// Writes the current layout, keeping every other line of the file.
bool SaveSettings(const QString& path, const LocalSettings& settings);

// The cache holds one server list as the directory sent it, and a directory document is at most 8 MiB: as UTF-16,
// enciphered and in Base64 that is under 22 MiB. A larger cache file is not read and a larger one is not written, so
// a damaged or planted file cannot hold up the start.
inline constexpr qint64 kServerInfoCacheLimit = 24 * 1024 * 1024;

// The cache is enciphered with the codec's settings password. A cache that is missing, over the bound or cannot be
// decrypted leaves the cached text as it is; a text whose cache would be over the bound is not written (false).
void LoadServerInfoCache(const QString& path, const config::CodecPasswords& codec, LocalSettings* settings);
bool SaveServerInfoCache(const QString& path, const config::CodecPasswords& codec, const LocalSettings& settings);

// The ten sizes of the skin's resolution list; index 8 is the default.
QStringList SkinResolutionList();
constexpr int kDefaultResolutionIndex = 8;

// Digits before the first non-digit make the width, later digits the height; 1024 and 768 when there are none.
void ParseResolution(const QString& text, int32_t* width, int32_t* height);
void ParseResolution(LocalSettings* settings);

}  // namespace oru::core
