// The environment file: its JSON text, its protected bytes and where it is written.
#include <gtest/gtest.h>
#include <QDir>
#include <QTemporaryDir>

#include "common/protected_text.h"
#include "launch/compact_json.h"
#include "launch/game_environment.h"
#include "support/test_files.h"

using namespace oru::launch;

namespace {

// The marker stands unencrypted at the start of the file and is eight bytes long, which the size
// checks below rely on. The key is shorter than the 16 bytes that XXTEA needs and is filled up
// with zero bytes.
const EnvironmentKeys kKeys{"Hx2bQw7k", "9Rt5ZpLc3D"};

// The SDK app id is left unset, so the basic text has no sdkAppid member. Tests that need one set
// it on their own copy.
oru::config::TExecutableStructure record() {
    oru::config::TExecutableStructure r;
    r.nGMChannel = 12;
    r.nGMNum = 3;
    r.sGameAddress = QStringLiteral("http://127.0.0.1/mods");
    r.sSignKey = QStringLiteral("sign");
    r.sSubject = QStringLiteral("subject");
    r.sGameId = QStringLiteral("g1");
    r.sAgentId = QStringLiteral("a1");
    r.sPlaceId = QStringLiteral("p1");
    r.sPromoteId = QStringLiteral("pr1");
    return r;
}

// The quotes and the backslash in the two names test the escaping. uid is left unset, so ext_uid
// takes its value from the field of the same name.
EnvironmentLogin login() {
    EnvironmentLogin l;
    l.user_name = QStringLiteral("玩家\"一\"");
    l.small_user_name = QStringLiteral("small\\name");
    l.user_id = QStringLiteral("1001");
    l.original_user_id = QStringLiteral("1000");
    l.token = QStringLiteral("tok");
    l.small_id = QStringLiteral("s9");
    l.ext_uid = QStringLiteral("ext");
    l.ext_token = QStringLiteral("et");
    return l;
}

TEST(LaunchEnvironment, WritesTheMembersInOrderCompactly) {
    // The whole text is compared, so a changed order, an added blank or a new member fails the
    // test. The empty resolution passed below becomes 1024x768, and the place id p1 appears under
    // two names.
    const QString expected = QStringLiteral(
        R"({"channel":12,"gm":3,"resolution":"1024x768","serverId":7,"oper_mode":1,"modlist":"http://127.0.0.1/mods",)"
        R"("signkey":"sign","user_name":"玩家\"一\"","small_user_name":"small\\name","user_id":"1001",)"
        R"("original_user_id":"1000","token":"tok","juhe_small_id":"s9","ext_uid":"ext","juhe_subject":"subject",)"
        R"("juhe_game_id":"g1","juhe_agent_id":"a1","juhe_place_id":"p1","juhe_game_name":"Hello","modID":"",)"
        R"("subModID":"","PCPlatform":"1","place_id":"p1","promote_id":"pr1","ext_token":"et"})");
    EXPECT_EQ(GameEnvironmentJson(record(), login(), QString(), 7), expected);
}

TEST(LaunchEnvironment, OptionalMembersAndReplacements) {
    struct Case {
        const char* name;
        QString resolution;
        QString uid;
        QString sdkAppId;
        const char* present;  // a piece the text must contain
        const char* absent;   // a piece it must not
    };
    // Each row sets one optional value and leaves the others empty. It then looks for a piece that
    // must appear and one that must not, such as the old ext_uid once uid is set.
    const Case cases[] = {
        {"resolution with x", QStringLiteral("800*600"), {}, {}, R"("resolution":"800x600")", "sdkAppid"},
        {"uid replaces ext_uid", {}, QStringLiteral("u77"), {}, R"("ext_uid":"u77")", R"("ext_uid":"ext")"},
        {"SDK id only when set", {}, {}, QStringLiteral("app"), R"("ext_token":"et","sdkAppid":"app"})", "sdkAppkey"},
    };
    for (const Case& c : cases) {
        oru::config::TExecutableStructure r = record();
        r.sSdkAppId = c.sdkAppId;
        EnvironmentLogin l = login();
        l.uid = c.uid;
        const QString json = GameEnvironmentJson(r, l, c.resolution, 7);
        EXPECT_TRUE(json.contains(QString::fromUtf8(c.present))) << c.name << ": " << json.toStdString();
        EXPECT_FALSE(json.contains(QString::fromUtf8(c.absent))) << c.name << ": " << json.toStdString();
        // Replacing must not leave the member in the text twice.
        EXPECT_EQ(json.count(QStringLiteral("\"ext_uid\"")), 1) << c.name;
    }
    EXPECT_EQ(CompactJsonString(QString(QChar(0)) + QStringLiteral("a/\n\t")), QStringLiteral("\"\\u0000a/\n\t\""));
    // The install form has just these three members and needs no login.
    EXPECT_EQ(InstallEnvironmentJson(record()), QStringLiteral(R"({"channel":12,"gm":3,"oper_mode":1})"));
}

TEST(LaunchEnvironment, ProtectedFileOfTwoBytesIsSixteenBytes) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath(QStringLiteral("env.json"));
    // The size adds up as follows: 8 bytes of marker, one 4-byte word for the two characters with
    // their padding, and one more word for the length, which makes 16.
    ASSERT_TRUE(oru::common::WriteProtectedFile(path, QStringLiteral("{}"), kKeys.marker, kKeys.key));
    // Marker, then XXTEA of the words "{}\0\0" and 2 under the key "9Rt5ZpLc3D\0\0\0\0\0\0" (worked apart).
    EXPECT_EQ(oru::testing::readAll(path).toHex(), QByteArray("487832625177376b8729dbd9813918c0"));
}

TEST(LaunchEnvironment, WritesWhereEachClientReadsIt) {
    for (const char* type : {"kv", "kv25D"}) {
        QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const QString folder = dir.path() + QStringLiteral("/Game Client 一/");
        ASSERT_TRUE(QDir().mkpath(folder));
        const QString clientType = QString::fromLatin1(type);
        const QString path =
            clientType == u"kv25D" ? folder + "hyOru3D_Data/StreamingAssets/env.json" : folder + "env.json";
        // The install form is refused while there is no env.json, even though the client folder
        // exists. At the end of the round the same call succeeds, because the game form has
        // written the file by then.
        EXPECT_FALSE(WriteInstallEnvironment(folder, clientType, record(), kKeys)) << type;
        EXPECT_FALSE(QFile::exists(path)) << type;

        // For kv25D the two folders above the file do not exist yet, so this call has to create
        // them.
        ASSERT_TRUE(WriteGameEnvironment(folder, clientType, record(), login(), QStringLiteral("1280*720"), 9, kKeys));
        const QByteArray bytes = oru::testing::readAll(path);
        EXPECT_TRUE(bytes.startsWith("Hx2bQw7k")) << type;
        const QString json = oru::common::ReadProtectedFile(path, kKeys.marker, kKeys.key);
        EXPECT_EQ(json, GameEnvironmentJson(record(), login(), QStringLiteral("1280*720"), 9)) << type;
        // Marker, then the text in whole words, then one word for its length. A text of 5 bytes
        // would need 2 words plus 1, so 8 + 12 = 20 bytes. The count goes by UTF-8 bytes, not
        // characters, as the name holds Chinese letters.
        EXPECT_EQ(bytes.size(), 8 + 4 * ((json.toUtf8().size() + 3) / 4 + 1)) << type;

        // The shorter install text replaces the longer game text completely. Leftover bytes at the
        // end would spoil the reading below.
        ASSERT_TRUE(WriteInstallEnvironment(folder, clientType, record(), kKeys));
        EXPECT_EQ(oru::common::ReadProtectedFile(path, kKeys.marker, kKeys.key), InstallEnvironmentJson(record()));
        // Nothing but the file itself is left behind by the rename.
        EXPECT_EQ(QDir(QFileInfo(path).absolutePath()).entryList(QDir::Files), QStringList{"env.json"}) << type;
    }
}

TEST(LaunchEnvironment, MissingClientFolderSkipsTheFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // A missing client folder makes the call return false, whereas missing folders inside an
    // existing client folder are created.
    EXPECT_FALSE(WriteGameEnvironment(dir.path() + QStringLiteral("/missing/"), QStringLiteral("kv"), record(), login(),
                                      QString(), 1, kKeys));
}

}  // namespace
