// Writes the seeds of the settings file, local settings and server information cache targets, from the writers the
// launcher itself uses, plus the earlier layout and damaged forms.
#include <QTemporaryDir>

#include "common/ansi.h"
#include "core/local_settings.h"
#include "seed_writer.h"

using namespace oru::core;

namespace {

QByteArray readAll(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

}  // namespace

int main(int argc, char** argv) {
    oru::fuzzing::SeedWriter seeds(argc, argv);
    QTemporaryDir scratch;

    LocalSettings settings;
    settings.savedAccount = QStringLiteral("张三");
    settings.selectedServerId = 11;
    settings.resolutionIndex = 3;
    settings.display.fullScreen = false;
    const QString ini = scratch.filePath(QStringLiteral("settings.ini"));
    SaveSettings(ini, settings);
    const QByteArray saved = readAll(ini);
    // The earlier layout, in the ANSI code page as the older launchers wrote it.
    const QByteArray earlier = oru::common::toAnsi(
        QStringLiteral("[客户端]\r\n默认账号=李四\r\n默认服务器=21\r\n分辨率=9\r\n窗口化=0\r\n垂直同步=1\r\n"));
    const QByteArray mixed = saved + "\r\n[Other]\r\nkey=value\r\n; note\r\n[Client]\r\nSID=-5\r\nFullScreen=yes\r\n";
    for (const char* target : {"core_profile_file_fuzz", "core_local_settings_fuzz"}) {
        seeds.write(target, "saved.ini", saved);
        seeds.write(target, "earlier.ini", earlier);
        seeds.write(target, "mixed.ini", mixed);
        seeds.write(target, "no_newline.ini", "[Client]\nResolution=");
    }
    seeds.write("core_local_settings_fuzz", "resolution.txt", "1920x1080");
    // Found by fuzzing: an account holding a byte that is no character of the code page.
    seeds.write("core_local_settings_fuzz", "account_not_in_code_page.ini",
                oru::common::toAnsi(QStringLiteral("[客户端]\r\n默认账号=李")) + "\xca=9\r\n");

    const oru::config::CodecPasswords codec = oru::config::SiteSettings::defaults();
    LocalSettings cache;
    cache.cachedServerInfo = QStringLiteral(
        R"({"serverGroup":[{"name":"电信区","tag":1}],"serverData":[{"tag":1,"srvid":11,"port":7000,"srvname":"一区"}]})");
    const QString cachePath = scratch.filePath(QStringLiteral("cache.txt"));
    SaveServerInfoCache(cachePath, codec, cache);
    const QByteArray cached = readAll(cachePath);
    seeds.write("core_server_info_cache_fuzz", "cache.txt", cached);
    // Base64 split over lines, and the same cut short.
    QByteArray lines;
    for (qsizetype at = 0; at < cached.trimmed().size(); at += 40)
        lines += cached.trimmed().mid(at, 40) + "\r\n";
    seeds.write("core_server_info_cache_fuzz", "lines.txt", lines);
    seeds.write("core_server_info_cache_fuzz", "cut.txt", cached.left(cached.size() / 2));
    return seeds.finish();
}
