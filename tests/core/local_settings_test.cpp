// The settings file's layouts, the server information cache and the resolution text.
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "common/ansi.h"
#include "config/password_codec.h"
#include "core/local_settings.h"
#include "support/test_files.h"

using oru::core::LocalSettings;

namespace {

using oru::testing::readAll;
using oru::testing::writeAll;

// Checks how the settings file, the encrypted server information cache and the resolution text are
// read and written, using real files in a temporary folder. Each load fills an object the caller
// supplies and leaves fields alone when the file gives no usable value, so the tests choose
// starting values that reveal whether a load took effect. Saves are checked by reading the raw
// bytes and by loading into a fresh object. Paths come from a folder and a title, so each test can
// place its file before the code under test opens it.
class SettingsFileTest : public ::testing::Test {
protected:
    // The name functions join folder and title as they are, so the folder must end in a slash.
    QString temp() const { return dir.path() + u'/'; }
    QString ini(const QString& title = QStringLiteral("测试服")) const {
        return oru::core::SettingsFileName(temp(), title);
    }
    QTemporaryDir dir;
};

TEST_F(SettingsFileTest, NamesFollowTheTitle) {
    EXPECT_EQ(oru::core::SettingsFileName(QStringLiteral("/t/"), QStringLiteral("A")), QStringLiteral("/t/A.ini"));
    EXPECT_EQ(oru::core::ServerInfoCacheFileName(QStringLiteral("/t/"), QStringLiteral("A")),
              QStringLiteral("/t/A.txt"));
}

TEST_F(SettingsFileTest, MissingFileLeavesTheInitialValues) {
    // A fresh object already holds the initial values, and loading a missing file must not
    // overwrite them.
    LocalSettings settings;
    oru::core::LoadSettings(ini(), &settings);
    EXPECT_EQ(settings.resolutionIndex, 8);
    EXPECT_FALSE(settings.display.fullScreen);
    EXPECT_TRUE(settings.display.waitVBlank);
    EXPECT_EQ(settings.selectedServerId, 0);
}

TEST_F(SettingsFileTest, CurrentLayoutIsRead) {
    // The file is stored in the ANSI code page, so the text is converted before writing; UTF-8
    // bytes would not read back as the same account name.
    writeAll(ini(), oru::common::toAnsi(QStringLiteral(
                        "[Client]\r\nAccount=张三\r\nSID=42\r\nResolution=3\r\nFullScreen=0\r\nWaitVBlank=0\r\n")));
    LocalSettings settings;
    oru::core::LoadSettings(ini(), &settings);
    EXPECT_EQ(settings.savedAccount, QStringLiteral("张三"));
    EXPECT_EQ(settings.selectedServerId, 42);
    EXPECT_EQ(settings.resolutionIndex, 3);
    EXPECT_FALSE(settings.display.fullScreen);
    EXPECT_FALSE(settings.display.waitVBlank);
}

TEST_F(SettingsFileTest, EarlierLayoutIsReadAndTheCurrentOneWrittenBesideIt) {
    const QByteArray earlier = oru::common::toAnsi(QStringLiteral(
        "; 玩家设置\r\n[客户端]\r\n默认账号=李四\r\n默认服务器=17\r\n分辨率=2\r\n窗口化=0\r\n垂直同步=1\r\n"));
    // The earlier section counts both when [Client] is absent and when it exists with an empty
    // Resolution, so the mere presence of [Client] does not hide the old values.
    for (const QByteArray& client : {QByteArray(), QByteArray("[Client]\r\nResolution=\r\n")}) {
        // Rewrites the whole file, so the [Client] section saved in the first round cannot feed
        // the second.
        writeAll(ini(), earlier + client);
        LocalSettings settings;
        oru::core::LoadSettings(ini(), &settings);
        EXPECT_EQ(settings.savedAccount, QStringLiteral("李四"));
        EXPECT_EQ(settings.selectedServerId, 17);
        EXPECT_EQ(settings.resolutionIndex, 2);
        EXPECT_FALSE(settings.display.fullScreen);
        EXPECT_TRUE(settings.display.waitVBlank);

        ASSERT_TRUE(oru::core::SaveSettings(ini(), settings));
        const QByteArray saved = readAll(ini());
        EXPECT_TRUE(saved.startsWith(earlier)) << "the earlier section stays untouched";
        // This load finds a filled [Client] section beside the old one and must give the same
        // values, so repeated starts do not drift.
        LocalSettings again;
        oru::core::LoadSettings(ini(), &again);
        EXPECT_EQ(again.savedAccount, QStringLiteral("李四"));
        EXPECT_EQ(again.selectedServerId, 17);
        EXPECT_EQ(again.resolutionIndex, 2);
        EXPECT_TRUE(saved.contains("[Client]\r\n"));
        EXPECT_TRUE(saved.contains("SID=17\r\n"));
        EXPECT_TRUE(saved.contains("FullScreen=0\r\n"));
    }
}

TEST_F(SettingsFileTest, SaveKeepsOtherKeysAndComments) {
    writeAll(ini(), "; keep me\r\n[Client]\r\nSID=1\r\nResolution=4\r\nCustom=yes\r\n[Extra]\r\nX=1\r\n");
    LocalSettings settings;
    oru::core::LoadSettings(ini(), &settings);
    settings.selectedServerId = 5;
    ASSERT_TRUE(oru::core::SaveSettings(ini(), settings));
    // Compared byte for byte: SID changes from 1 to 5 in its old place, the unknown key Custom
    // stays, and keys that were missing are added at the end of [Client], before [Extra].
    EXPECT_EQ(readAll(ini()),
              "; keep me\r\n[Client]\r\nSID=5\r\nResolution=4\r\nCustom=yes\r\nAccount=\r\nFullScreen=1\r\n"
              "WaitVBlank=1\r\n[Extra]\r\nX=1\r\n");
}

TEST_F(SettingsFileTest, TwoTitlesKeepSeparateFiles) {
    LocalSettings a;
    a.selectedServerId = 1;
    LocalSettings b;
    b.selectedServerId = 2;
    // Both files are saved before either is read. If the titles shared a file, the second save
    // would make the first one read 2.
    ASSERT_TRUE(oru::core::SaveSettings(ini(QStringLiteral("甲")), a));
    ASSERT_TRUE(oru::core::SaveSettings(ini(QStringLiteral("乙")), b));
    LocalSettings readA;
    LocalSettings readB;
    oru::core::LoadSettings(ini(QStringLiteral("甲")), &readA);
    oru::core::LoadSettings(ini(QStringLiteral("乙")), &readB);
    EXPECT_EQ(readA.selectedServerId, 1);
    EXPECT_EQ(readB.selectedServerId, 2);
}

TEST_F(SettingsFileTest, CacheRoundTripAndUndecryptableCache) {
    const QString cache = oru::core::ServerInfoCacheFileName(temp(), QStringLiteral("测试服"));
    LocalSettings written;
    written.cachedServerInfo = QStringLiteral("{\"servers\":[\"一区\"]}");
    const oru::config::CodecPasswords codec = oru::config::SiteSettings::defaults();
    ASSERT_TRUE(oru::core::SaveServerInfoCache(cache, codec, written));
    const QByteArray bytes = readAll(cache);
    // The whole cache is a single line, whose ending has to be trimmed before the text is
    // decrypted.
    EXPECT_EQ(bytes.count('\n'), 1);
    // Decrypts the bytes without the loader, so a matching mistake in saving and loading would not
    // go unnoticed.
    EXPECT_EQ(oru::config::DecryptSettingsText(QString::fromLatin1(bytes.trimmed()), codec), written.cachedServerInfo);

    LocalSettings read;
    oru::core::LoadServerInfoCache(cache, codec, &read);
    EXPECT_EQ(read.cachedServerInfo, written.cachedServerInfo);

    // Text stored by a build with another settings password, damaged Base64, a text too short to carry anything.
    QString longText;
    // Forty entries make the foreign text long, so it is not turned down merely for being too
    // short.
    for (int i = 0; i < 40; ++i)
        longText += QStringLiteral("{\"name\":\"服务器%1\",\"state\":1},").arg(i);
    const QString otherBuild = oru::config::BlowfishEncryptText(
        longText, QStringLiteral("00000000-1111-2222-3333-444444444444-5555-6666-7777-888888888888"));
    for (const QByteArray& damaged :
         {otherBuild.toLatin1() + "\r\n", QByteArray("not base64 at all!\r\n"), QByteArray("QUJD\r\n"), QByteArray()}) {
        writeAll(cache, damaged);
        LocalSettings kept;
        oru::core::LoadServerInfoCache(cache, codec, &kept);
        // None of these may yield half-decrypted text: the field stays empty, as it was before the
        // load.
        EXPECT_EQ(kept.cachedServerInfo, QString()) << damaged.constData();
    }
}

// The cache of the largest list a directory may send is written and read; past the bound nothing is written (the
// earlier cache stays) and a file that is over it, even a well-formed one, is not read.
TEST_F(SettingsFileTest, CacheIsBoundedOnWriteAndOnRead) {
    const QString cache = oru::core::ServerInfoCacheFileName(temp(), QStringLiteral("测试服"));
    const oru::config::CodecPasswords codec = oru::config::SiteSettings::defaults();
    constexpr qsizetype kLargestList = 8 * 1024 * 1024;  // one character per byte of the largest directory document
    const QString earlier = QStringLiteral("{\"earlier\":1}");
    // The text is held as UTF-16, 2 bytes per character, and Base64 turns 3 bytes into 4, so n
    // characters take about 8n/3 bytes. The limit is thus reached near limit * 3 / 8 characters,
    // and 8 more go past it. At limit / 2 + 1 characters the UTF-16 text alone is 2 bytes too
    // long. The largest list, 8388608 characters, needs about 22.4 million bytes and must fit.
    struct Case {
        const char* name;
        qsizetype characters;
        bool kept;
    } cases[] = {
        {"the largest list", kLargestList, true},
        {"past the bound", oru::core::kServerInfoCacheLimit * 3 / 8 + 8, false},
        {"UTF-16 alone past the bound", oru::core::kServerInfoCacheLimit / 2 + 1, false},
    };
    for (const Case& c : cases) {
        LocalSettings written;
        written.cachedServerInfo = earlier;
        // Puts a small cache in place before each large save, so a refused save can be told from
        // one that emptied or cut the file.
        ASSERT_TRUE(oru::core::SaveServerInfoCache(cache, codec, written));
        written.cachedServerInfo = QString(c.characters, u'x');
        EXPECT_EQ(oru::core::SaveServerInfoCache(cache, codec, written), c.kept) << c.name;
        EXPECT_LE(QFileInfo(cache).size(), oru::core::kServerInfoCacheLimit) << c.name;
        LocalSettings read;
        oru::core::LoadServerInfoCache(cache, codec, &read);
        // After a refusal the 13 characters of the earlier text come back.
        EXPECT_EQ(read.cachedServerInfo.size(), c.kept ? c.characters : earlier.size()) << c.name;
    }

    // A cache the reader would take but for its size: blanks inside Base64 are passed over.
    const QString planted = QStringLiteral("{\"planted\":1}");
    // Adds as many blanks as the limit allows bytes, so the file is over it by the length of the
    // encrypted text and the line ending.
    writeAll(cache, oru::config::EncryptSettingsText(planted, codec).toLatin1() +
                        QByteArray(oru::core::kServerInfoCacheLimit, ' ') + "\r\n");
    LocalSettings read;
    // Starts from a value instead of an empty field, so a load that clears the field would fail as
    // well as one that takes the planted text.
    read.cachedServerInfo = earlier;
    oru::core::LoadServerInfoCache(cache, codec, &read);
    EXPECT_EQ(read.cachedServerInfo, earlier);
}

TEST(ParseResolution, Table) {
    struct Case {
        QString text;
        int width;
        int height;
    };
    // Each side of the x is read on its own, and a side without digits falls back to 1024 or 768:
    // x600 gives 1024x600, and 800 gives 800x768. Other characters within a side are dropped, so
    // 7a2b0 becomes 720. Full-width digits do not count as digits, which leaves that width at
    // 1024.
    const QList<Case> cases = {
        {QStringLiteral("1366x768"), 1366, 768},
        {QStringLiteral("1920x1080"), 1920, 1080},
        {QStringLiteral(""), 1024, 768},
        {QStringLiteral("abc"), 1024, 768},
        {QStringLiteral("x600"), 1024, 600},
        {QStringLiteral("800"), 800, 768},
        {QStringLiteral("1280 x 7a2b0"), 1280, 720},
        {QStringLiteral("１２x3"), 1024, 3},
    };
    for (const Case& c : cases) {
        // Zero appears in no expected result, so a side the parser failed to set would show.
        int32_t width = 0;
        int32_t height = 0;
        oru::core::ParseResolution(c.text, &width, &height);
        EXPECT_EQ(width, c.width) << c.text.toStdString();
        EXPECT_EQ(height, c.height) << c.text.toStdString();
    }
}

TEST(ParseResolution, SkinListHasTenSizesWithTheDefaultAtEight) {
    const QStringList list = oru::core::SkinResolutionList();
    // Stops the test before at() and last() could reach into a list that is too short.
    ASSERT_EQ(list.size(), 10);
    // Settings store an index into this list, so reordering it would change what already saved
    // files mean.
    EXPECT_EQ(list.at(oru::core::kDefaultResolutionIndex), QStringLiteral("1024x768"));
    EXPECT_EQ(list.first(), QStringLiteral("1920x1080"));
    EXPECT_EQ(list.last(), QStringLiteral("800x600"));
}

}  // namespace
