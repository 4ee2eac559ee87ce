// The self-update against oru-devserver in-process: when it downloads, what it checks, its status texts, and what
// the replacement script is given (the script itself is recorded, not run; its own tests run it).
#include <gtest/gtest.h>

#include <QFile>

#include "backend_fixture.h"
#include "directory/server_info.h"
#include "platform/fake/fake_platform.h"
#include "unrar/rar_writer.h"
#include "update/self_update.h"
#include "update/self_update_script.h"

namespace oru::update {
namespace {

using oru::testing::buildRar;
using oru::testing::RarVersion;
using testing::md5Of;

// Runs UpdateMySelf against files served by the backend fixture and compares the outcome, the
// status texts in their order and the script recorded by the fake platform. SelfUpdateTest puts an
// old launcher into the home folder and serves a new one both bare and packed; a test then fills a
// TServerInfo with an address, a name and an MD5. The status signal must be connected before the
// call, because the texts are sent while it runs. As the script is not run, the table test cuts
// the source paths out of its text and removes those files itself.
const QString kChecking = QStringLiteral("检查登陆器版本...");
const QString kDownloading = QStringLiteral("开始下载登陆器...");
const QString kDone = QStringLiteral("登陆器更新完成，请重新打开登陆器");
const QString kMismatch = QStringLiteral("error 登陆器校验失败，继续使用当前登陆器");

// One server answer and what must follow from it. The md5 words are replaced by real digests in
// the loop.
struct Case {
    const char* name;
    const char* served;  // the name below files/ the launcher update names; nullptr: a missing file
    bool zip;
    const char* md5;  // "new": the new launcher's, "running": the running one's, "other", "" (none)
    bool upperCase;
    SelfUpdateOutcome outcome;
    QStringList statuses;
    QStringList targets;  // below the home folder, in script order
};

class SelfUpdateTest : public testing::BackendFixture {
protected:
    void SetUp() override {
        BackendFixture::SetUp();
        // A real folder, because downloads and unpacked files are written to disk even though the
        // platform is a fake.
        m_platform.temp = QDir::tempPath() + u'/';
        // These bytes must differ from the served "new launcher": the two digests decide between
        // up to date and replaced.
        oru::testing::writeAll(launcher(), "old launcher");
        serve("L", "new launcher");
        serve("pack.rar", buildRar(RarVersion::Rar5, {{"L", "new launcher"}, {"data/a.txt", "alpha"}}));
        // The right bytes under the wrong name M, so this archive can fail only because it holds
        // no L.
        serve("other.rar", buildRar(RarVersion::Rar5, {{"M", "new launcher"}}));
    }
    QString launcher() const { return home() + QStringLiteral("/L"); }
    QString homeSlash() const { return home() + u'/'; }

    platform::FakePlatform m_platform;
};

TEST_F(SelfUpdateTest, DownloadsChecksAndHandsOverToTheScript) {
    const QStringList all = {kChecking, kDownloading, kDone};
    // The early exits show in the texts. With "running", the upper-case MD5 of "old launcher"
    // equals the file on disk once case is ignored, so only kChecking is sent and nothing is
    // downloaded.
    const Case cases[] = {
        {"plain download", "L", false, "new", true, SelfUpdateOutcome::Replaced, all, {"L"}},
        {"archive", "pack.rar", true, "new", false, SelfUpdateOutcome::Replaced, all, {"L", "data/a.txt"}},
        {"already current, either case", "L", false, "running", true, SelfUpdateOutcome::UpToDate, {kChecking}, {}},
        {"no MD5: nothing could be checked", "L", false, "", false, SelfUpdateOutcome::UpToDate, {kChecking}, {}},
        {"wrong MD5", "L", false, "other", false, SelfUpdateOutcome::Failed, {kChecking, kDownloading, kMismatch}, {}},
        {"archive without the launcher",
         "other.rar",
         true,
         "new",
         false,
         SelfUpdateOutcome::Failed,
         {kChecking, kDownloading, kMismatch},
         {}},
        {"download fails", nullptr, false, "new", false, SelfUpdateOutcome::Failed, {kChecking, kDownloading}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // m_platform serves all cases; without clearing, the counts below would include scripts of
        // earlier ones.
        m_platform.scripts.clear();
        m_platform.startedScripts.clear();
        directory::TServerInfo info;
        // Nothing is served as "none", so the request fails after kDownloading and no checksum
        // text follows.
        info.FLoginVerURL = base() + "/files/" + (c.served ? QString::fromLatin1(c.served) : QStringLiteral("none"));
        info.FLoginVerFile = QStringLiteral("L");
        info.FLoginVerZip = c.zip;
        const QString md5 = QString::fromLatin1(c.md5);
        // For an archive too this is the digest of the launcher inside: "new" gives that of "new
        // launcher", not that of pack.rar.
        info.FLoginVerMD5 = md5 == "new"       ? md5Of("new launcher")
                            : md5 == "running" ? md5Of("old launcher")
                            : md5 == "other"   ? md5Of("something else")
                                               : QString();
        if (c.upperCase)
            info.FLoginVerMD5 = info.FLoginVerMD5.toUpper();

        SelfUpdate update(m_platform, m_platform, m_settings);
        QStringList statuses;
        QObject::connect(&update, &SelfUpdate::status, [&](TMessageType type, const QString& text) {
            // The prefix brings the message type into the compared text, so a mismatch sent as a
            // plain message would fail.
            statuses << (type == TMessageType::mtError ? QStringLiteral("error ") : QString()) + text;
        });
        // 4321 stands for the running launcher's process id and must come back in the script's
        // kill -0 line.
        const SelfUpdateOutcome outcome =
            update.UpdateMySelf(info, {launcher(), homeSlash(), QStringLiteral(ORU_UNRAR_LIBRARY), 4321});

        EXPECT_EQ(outcome, c.outcome);
        EXPECT_EQ(statuses, c.statuses);
        EXPECT_EQ(oru::testing::readAll(launcher()), "old launcher") << "the running launcher is never touched";
        if (c.outcome != SelfUpdateOutcome::Replaced) {
            EXPECT_TRUE(m_platform.scripts.isEmpty()) << "no script without a checked launcher";
            continue;
        }
        ASSERT_EQ(m_platform.scripts.size(), 1);
        ASSERT_EQ(m_platform.startedScripts.size(), 1);
        EXPECT_EQ(m_platform.startedScripts.last().workingFolder, homeSlash());
        const QString script = m_platform.scripts.first().join(u'\n');
        EXPECT_TRUE(script.contains(QStringLiteral("kill -0 4321"))) << "it waits for this launcher";
        // Each target gets its source: the new launcher's source carries its bytes and may run.
        for (const QString& target : c.targets) {
            // Keeps the script up to the quoted .part path, then the last line of that, then its
            // first single-quoted word. From a line X 'S' 'T.part' && mv -f this leaves X 'S' and
            // then S. It relies on a source path without a quote.
            const QString line = script.section(ShellQuoted(homeSlash() + target + ".part") + " && mv -f", 0, 0);
            const QString source = line.section(u'\n', -1).section(u'\'', 1, 1);
            ASSERT_FALSE(source.isEmpty()) << target.toStdString() << " has no move in\n" << script.toStdString();
            // The script puts the old files back when the new launcher lacks the exec bit, so the
            // bit must be set before the script takes over.
            if (target == "L") {
                EXPECT_EQ(oru::testing::readAll(source), "new launcher");
                EXPECT_TRUE(QFileInfo(source).isExecutable());
            }
            // The recorded script moves nothing, so the source would stay in the system's
            // temporary folder.
            QFile::remove(source);
        }
        EXPECT_EQ(script.contains(QStringLiteral("rm -rf")), c.zip) << "only an extraction folder is removed";
        // The extraction folder is the text between "rm -rf '" and the next quote.
        if (c.zip)
            QDir(script.section(QStringLiteral("rm -rf '"), 1).section(u'\'', 0, 0)).removeRecursively();
    }
}

TEST_F(SelfUpdateTest, NoAddressNoCheck) {
    directory::TServerInfo info;
    // Differs from the running launcher's digest, so only the empty address can be what stops the
    // update.
    info.FLoginVerMD5 = md5Of("new launcher");
    SelfUpdate update(m_platform, m_platform, m_settings);
    int statuses = 0;
    QObject::connect(&update, &SelfUpdate::status, [&] { ++statuses; });
    EXPECT_EQ(update.UpdateMySelf(info, {launcher(), homeSlash(), QString(), 1}), SelfUpdateOutcome::UpToDate);
    EXPECT_EQ(statuses, 0);
    // No request reached the server.
    EXPECT_TRUE(endpoints().isEmpty());
}

TEST_F(SelfUpdateTest, ScriptThatDoesNotStartKeepsTheLauncher) {
    m_platform.scriptStartSucceeds = false;
    directory::TServerInfo info;
    info.FLoginVerURL = base() + "/files/L";
    info.FLoginVerFile = QStringLiteral("L");
    // The served file matches this digest, so download and check succeed and the failed script
    // start is the only cause left.
    info.FLoginVerMD5 = md5Of("new launcher");
    SelfUpdate update(m_platform, m_platform, m_settings);
    QStringList statuses;
    QObject::connect(&update, &SelfUpdate::status, [&](TMessageType, const QString& text) { statuses << text; });
    EXPECT_EQ(update.UpdateMySelf(info, {launcher(), homeSlash(), QString(), 1}), SelfUpdateOutcome::Failed);
    EXPECT_EQ(statuses.last(), QStringLiteral("登陆器更新失败，继续使用当前登陆器"));
}

}  // namespace
}  // namespace oru::update
