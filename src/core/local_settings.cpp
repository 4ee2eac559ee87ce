// The settings file, the server information cache and the skin's resolution choice.
#include "core/local_settings.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/base64.h"
#include "common/bounded_read.h"
#include "config/password_codec.h"
#include "core/core_log.h"
#include "core/profile_file.h"

namespace oru::core {

namespace {

// Keeps the player's values in a profile file and the server list text in a separate enciphered
// file, both named after the launcher's title. Loading accepts two layouts of the settings, while
// saving writes only the current one, so an older file moves over with its first save. Cached text
// has to pass a size bound, a Base64 check, decryption and a plausibility test before it replaces
// what is in memory. Loading the settings restores the resolution index but not its text; width
// and height are derived from that text by a separate call.
const QString kSection = QStringLiteral("Client");
// Section of the earlier layout; it is read when the current section has no resolution, and never
// written here.
const QString kEarlierSection = QStringLiteral("客户端");

// The codec has no integrity check: text stored by another build decrypts to noise. Noise of any length almost
// surely holds control characters or broken surrogate pairs, which no server information text contains.
bool isPlausibleText(const QString& text) {
    // Rejects unpaired surrogates, which random 16-bit units readily produce.
    if (!QStringView(text).isValidUtf16())
        return false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        // Tab, carriage return and line feed are the only control characters below 0x20 that pass;
        // U+FFFE and U+FFFF are not characters at all.
        if ((u < 0x20 && u != u'\t' && u != u'\r' && u != u'\n') || u == 0xFFFE || u == 0xFFFF)
            return false;
    }
    return true;
}

}  // namespace

QString SettingsFileName(const QString& tempPath, const QString& title) {
    return tempPath + title + QStringLiteral(".ini");
}

QString ServerInfoCacheFileName(const QString& tempPath, const QString& title) {
    return tempPath + title + QStringLiteral(".txt");
}

void LoadSettings(const QString& path, LocalSettings* settings) {
    if (!QFileInfo::exists(path))
        return;
    const ProfileFile file = ProfileFile::load(path);
    // SaveSettings always writes "Resolution", so its presence marks the current layout. A file
    // whose current section holds only an account is still read by the earlier one.
    if (!file.readString(kSection, QStringLiteral("Resolution")).isEmpty()) {
        settings->savedAccount = file.readString(kSection, QStringLiteral("Account"));
        // Once the file exists, a missing key sets the fallback given here and does not keep the
        // value already in memory.
        settings->selectedServerId = file.readInteger(kSection, QStringLiteral("SID"), 0);
        settings->resolutionIndex = file.readInteger(kSection, QStringLiteral("Resolution"), kDefaultResolutionIndex);
        settings->display.fullScreen = file.readBool(kSection, QStringLiteral("FullScreen"), true);
        settings->display.waitVBlank = file.readBool(kSection, QStringLiteral("WaitVBlank"), true);
    } else {
        settings->savedAccount = file.readString(kEarlierSection, QStringLiteral("默认账号"));
        settings->selectedServerId = file.readInteger(kEarlierSection, QStringLiteral("默认服务器"), 0);
        settings->resolutionIndex =
            file.readInteger(kEarlierSection, QStringLiteral("分辨率"), kDefaultResolutionIndex);
        settings->display.fullScreen = file.readBool(kEarlierSection, QStringLiteral("窗口化"), true);
        settings->display.waitVBlank = file.readBool(kEarlierSection, QStringLiteral("垂直同步"), true);
    }
}

bool SaveSettings(const QString& path, const LocalSettings& settings) {
    // Loads the file again before writing, so other sections, unknown keys and the encoding
    // survive. A missing file loads as an empty one and is created by the save.
    ProfileFile file = ProfileFile::load(path);
    file.writeString(kSection, QStringLiteral("Account"), settings.savedAccount);
    file.writeInteger(kSection, QStringLiteral("SID"), settings.selectedServerId);
    file.writeInteger(kSection, QStringLiteral("Resolution"), settings.resolutionIndex);
    file.writeBool(kSection, QStringLiteral("FullScreen"), settings.display.fullScreen);
    file.writeBool(kSection, QStringLiteral("WaitVBlank"), settings.display.waitVBlank);
    return file.save(path);
}

void LoadServerInfoCache(const QString& path, const config::CodecPasswords& codec, LocalSettings* settings) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return;
    // Read one byte past the bound, so a file that grows meanwhile is caught as well.
    const QByteArray bytes = common::ReadBounded(file, kServerInfoCacheLimit + 1);
    if (bytes.size() > kServerInfoCacheLimit) {
        qCWarning(lcCore).noquote() << "server information cache" << path << "is over the bound of"
                                    << kServerInfoCacheLimit << "bytes; not read";
        return;
    }
    QStringList lines;
    // "abc\r\n" splits into "abc\r" and an empty piece. The carriage return is cut here and the
    // empty piece is dropped below, so the join adds no trailing comma.
    for (QByteArray line : bytes.split('\n')) {
        while (line.endsWith('\r'))
            line.chop(1);
        lines << QString::fromLatin1(line);  // Base64 text
    }
    if (bytes.endsWith('\n'))
        lines.removeLast();
    const QString base64 = lines.join(u',');
    bool ok = false;
    // Decodes only to validate; the bytes are dropped, since the decryption takes the Base64 text
    // itself.
    common::Base64Decode(base64, &ok);
    if (!ok)
        return;
    const QString text = config::DecryptSettingsText(base64, codec);
    // Only here is the cached text replaced, so every earlier return keeps the previous one.
    if (!text.isEmpty() && isPlausibleText(text))
        settings->cachedServerInfo = text;
}

bool SaveServerInfoCache(const QString& path, const config::CodecPasswords& codec, const LocalSettings& settings) {
    // UTF-16 alone over the bound: no need to encipher it to know.
    const bool tooLarge = settings.cachedServerInfo.size() > kServerInfoCacheLimit / 2;
    const QByteArray line =
        tooLarge ? QByteArray() : config::EncryptSettingsText(settings.cachedServerInfo, codec).toLatin1() + "\r\n";
    // The second test measures the finished line, because Base64 turns 3 bytes into 4. A text of
    // 10,000,000 characters is 20,000,000 bytes in UTF-16 and passes the first test, but takes
    // about 26.7 million bytes in Base64, over the bound of 25,165,824.
    if (tooLarge || line.size() > kServerInfoCacheLimit) {
        qCWarning(lcCore).noquote() << "server information text of" << settings.cachedServerInfo.size()
                                    << "characters is over the cache's bound; the cache keeps the earlier one";
        return false;
    }
    // QSaveFile replaces the target only on commit, so a failed write makes commit return false
    // and leaves the earlier cache in place.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(line);
    return file.commit();
}

// The order is part of the saved settings, which store an index: 8 has to remain "1024x768" to
// agree with the default width and height.
QStringList SkinResolutionList() {
    return {QStringLiteral("1920x1080"), QStringLiteral("1600x1024"), QStringLiteral("1600x900"),
            QStringLiteral("1440x900"),  QStringLiteral("1366x768"),  QStringLiteral("1280x800"),
            QStringLiteral("1280x720"),  QStringLiteral("1152x864"),  QStringLiteral("1024x768"),
            QStringLiteral("800x600")};
}

// "1280x720" gives 1280 and 720, and so does "1280 x 720", as further non-digits change nothing.
// "x720" has no width digits and gives 1024 and 720.
void ParseResolution(const QString& text, int32_t* width, int32_t* height) {
    QString widthDigits;
    QString heightDigits;
    bool pastSeparator = false;
    for (const QChar c : text) {
        if (c >= u'0' && c <= u'9')
            (pastSeparator ? heightDigits : widthDigits) += c;
        else
            pastSeparator = true;
    }
    bool ok = false;
    // toInt fails on an empty string and on a number too large for an int; both take the default.
    const int w = widthDigits.toInt(&ok);
    *width = ok ? w : 1024;
    const int h = heightDigits.toInt(&ok);
    *height = ok ? h : 768;
}

// Has to run again whenever resolutionText changes, or the stored width and height stay those of
// the old text.
void ParseResolution(LocalSettings* settings) {
    ParseResolution(settings->resolutionText, &settings->resolutionWidth, &settings->resolutionHeight);
}

}  // namespace oru::core
