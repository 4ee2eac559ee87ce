// What the installer shows while a fresh install runs: oru-devserver sends the version file and the packages
// slowly and the first unpack waits until its text was seen, so every step is on screen at a 30 ms tick.
#include "installer_fixture.h"

#include <QRegularExpression>

namespace oru::installer_testing {
namespace {

class InstallerProgress : public InstallerRun {
protected:
    static void SetUpTestSuite() {}
    static void TearDownTestSuite() {}
    void SetUp() override {
        m_site.withoutGates();
        s_site = &m_site;
        s_server = &m_server;
        InstallerRun::SetUp();
        m_site.write(QStringLiteral("options.ini"),
                     "[files]\nmod_dedo_version.txt=rate:40\nmod_dedo.zip=rate:200000\nmod_dedo_patch.zip=rate:200000\n");
        serve("mod_dedo.zip", fullPackage());
        serve("mod_dedo_patch.zip", patchPackage());
        serve("mod_dedo_version.txt", versionFile("1.1"));
        QString error;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        ASSERT_TRUE(m_server.start(m_site.path(), {}, env, &error)) << error.toStdString();
    }
    void TearDown() override {
        s_site = nullptr;
        s_server = nullptr;
    }

    directory::testing::SiteDir m_site;
    e2e::DevServerProcess m_server;
};

TEST_F(InstallerProgress, ShowsEachStepInItsTextColourAndBars) {
    std::atomic<bool> release{false};
    core::InstallerSetup gated = setup();
    gated.unzip = [&release](const update::UnzipJob& job) {
        job.fileProgress(50);
        while (!release && !(job.stop && *job.stop))
            QThread::msleep(5);
        return update::UnzipPackage(job);
    };
    core::TDownManager manager(gated);
    Recording shown(manager);
    manager.DoHttp(m_launch);
    ASSERT_TRUE(e2e::WaitUntil([&] { return shown.contains("text 正在解压缩 mod_dedo.zip (50/100)"); }, 20000))
        << shown.lines().join(u'\n').toStdString();
    release = true;
    ASSERT_TRUE(waitForEnd(manager));

    const QStringList& lines = shown.lines();
    const auto at = [&](const QString& line) { return lines.indexOf(line); };
    EXPECT_EQ(lines.first(), "tree off");
    EXPECT_GT(at("text 正在取得更新信息..."), 0);
    // The full package downloads in yellow with megabytes, against the whole package size.
    const qint64 full = fullPackage().size();
    const QStringList downloading = shown.starting("text 正在下载 mod_dedo.zip (");
    ASSERT_FALSE(downloading.isEmpty()) << lines.join(u'\n').toStdString();
    const QString ofFull = QString::asprintf("MB/%.2f MB)", full / 1048576.0);
    for (const QString& line : downloading)  // before the answer's head nothing is known yet
        EXPECT_TRUE(line.endsWith(ofFull) || line.endsWith("(0.00 MB/0.00 MB)")) << line.toStdString();
    EXPECT_TRUE(downloading.last().endsWith(ofFull));
    EXPECT_EQ(lines.value(at(downloading.first()) + 1), "colour 2");
    EXPECT_FALSE(shown.starting("current ").filter(QRegularExpression(QStringLiteral("^current \\d+/%1$").arg(full))).isEmpty())
        << lines.join(u'\n').toStdString();
    EXPECT_TRUE(shown.contains("overall 0/2")) << "first of two items while it downloads";
    // Its unpack in lime, per cent of the current file, the overall bar one further.
    const int unpacking = at("text 正在解压缩 mod_dedo.zip (50/100)");
    EXPECT_EQ(lines.value(unpacking + 1), "colour 0");
    EXPECT_TRUE(shown.contains("current 50/100"));
    EXPECT_TRUE(shown.contains("overall 1/2"));
    EXPECT_GT(at(shown.starting("text 正在下载 mod_dedo_patch.zip (").value(0)), unpacking);
    EXPECT_EQ(lines.mid(lines.size() - 4), (QStringList{"filled", "text 更新完成...", "colour 0", "tree on"}));
    EXPECT_EQ(readAll(client("mod_dedo/data.bin")), kDataV2);
}

}  // namespace
}  // namespace oru::installer_testing
