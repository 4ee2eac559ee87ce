// The real platform on a real X server (Xvfb): colour depth, XRandR modes, and the message when the depth is not 32.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>

namespace {

// The screen is given as WIDTHxHEIGHTxDEPTH. A probe that cannot start or hangs yields an empty
// string, so the checks for expected text fail.
QString runOnXvfb(const QString& screen) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The probe must use the X server even when the surrounding test run selects another Qt
    // platform such as offscreen.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    process.setProcessEnvironment(env);
    // With -a, xvfb-run picks a free display number, so parallel runs do not collide.
    process.start(QStringLiteral("xvfb-run"), {QStringLiteral("-a"), QStringLiteral("-s"),
                                              QStringLiteral("-screen 0 %1 -nolisten tcp").arg(screen),
                                              QStringLiteral(ORU_BIN_DIR "/oru_display_probe")});
    if (!process.waitForFinished(30000)) {
        process.kill();
        process.waitForFinished(5000);
        return QString();
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

TEST(Display, DepthModesAndTheDepthMessageOnXvfb) {
    if (QStandardPaths::findExecutable(QStringLiteral("xvfb-run")).isEmpty())
        GTEST_SKIP() << "xvfb-run is not installed";

    const QString deep = runOnXvfb(QStringLiteral("1280x800x24"));
    // Without the xcb platform the later lines would say nothing about X, so the test stops here.
    ASSERT_TRUE(deep.contains(QStringLiteral("platform xcb"))) << deep.toStdString();
    // The newline in the pattern makes the whole number match.
    EXPECT_TRUE(deep.contains(QStringLiteral("depth 32\n"))) << "24-bit visuals count as 32: " << deep.toStdString();
    EXPECT_TRUE(deep.contains(QStringLiteral("mode 1280x800\n"))) << deep.toStdString();
    EXPECT_TRUE(deep.contains(QStringLiteral("no message"))) << deep.toStdString();

    const QString shallow = runOnXvfb(QStringLiteral("1024x768x16"));
    EXPECT_TRUE(shallow.contains(QStringLiteral("depth 16\n"))) << shallow.toStdString();
    EXPECT_TRUE(shallow.contains(QStringLiteral("mode 1024x768\n"))) << shallow.toStdString();
    // Each '|' stands for a line break of the message, which the probe replaces to keep its output
    // on one line.
    EXPECT_TRUE(shallow.contains(
        QStringLiteral("message 由于您的显示器颜色位数被非法篡改,且尝试修正失败,游戏无法开启|请您手动修改颜色位数为32位真彩色!|"
                       "错误原因:-1")))
        << shallow.toStdString();
}

}  // namespace
