// The controller's gate link: status line, login buttons and message boxes of a real connection.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include "core/tu_client_app.h"
#include "devgate/dev_gate.h"
#include "gate_test_support.h"
#include "platform/fake/fake_platform.h"
#include "support/launcher_subsystems.h"
#include "ui/controls/tu_inf_lable.h"
#include "ui/controls/tu_start_btton.h"

using namespace oru;
using namespace oru::gatelink::testing;

// Runs the whole chain in one process: a development gate plays a script, the application's link
// connects to it, and the effects are read from the widgets of the form. Both ends run on this
// thread's event loop, so progress depends on waitUntil.
TEST(GateController, LinkDrivesStatusButtonsAndMessageBoxes) {
    QTemporaryDir site;
    {
        // The inner block closes the file, so the script is on disk before the gate starts.
        QFile script(site.filePath(QStringLiteral("gate-script.txt")));
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // Ident 509 with -1 leads to the wrong-answer box, and the drop 50 ms later to the
        // disconnected status.
        script.write("message 509 -1\ndelay 50\ndrop\n");
    }
    QStringList gateLog;
    devgate::DevGateOptions options;
    options.folder = site.path();
    options.log = [&](const QString& line) { gateLog << line; };
    devgate::DevGate gate(options);
    // Port 0 lets the system pick a free one; a returned 0 means listening failed.
    const quint16 port = gate.listen(0);
    ASSERT_NE(port, 0);

    QTemporaryDir temp;
    platform::FakePlatform platform;
    platform.temp = temp.path() + QLatin1Char('/');
    auto state = std::make_unique<core::LauncherState>();
    state->launch = core::LaunchContext::forLauncher(temp.filePath(QStringLiteral("no-launcher")));
    core::Subsystems subsystems = oru::testing::launcherSubsystems(*state);
    core::TuClientApp app({&platform, [] {}}, std::move(state), std::move(subsystems));
    QWidget form;
    auto* label = new ui::TuInfLable(&form);
    auto* start = new ui::TuStartBtton(&form);
    // Disabled first, so that finding it enabled later proves the link did it.
    start->setEnabled(false);
    app.setMainWindow(&form);

    // Answer the message box as a player would, noting what it showed.
    QString shown;
    QTimer closer;
    // A modal box runs its own event loop and holds up the code that opened it. The timer still
    // fires inside that loop, where it notes title, text and icon and then accepts the box.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            shown = box->windowTitle() + QLatin1Char('|') + box->text() +
                    (box->icon() == QMessageBox::Critical ? QStringLiteral("|critical") : QString());
            box->accept();
        }
    });
    closer.start(20);

    gatelink::GateLink& link = app.gateLink();
    link.markConnecting();
    link.setAddress(QStringLiteral("127.0.0.1"));
    link.setPort(port);
    link.expectToken();
    link.open();
    ASSERT_TRUE(waitUntil([&] { return label->text() == QStringLiteral("服务器状态良好"); }));
    EXPECT_TRUE(start->isEnabled());
    ASSERT_TRUE(waitUntil([&] { return gate.handshakesPassed() == 1; })) << gateLog.join('\n').toStdString();
    ASSERT_TRUE(waitUntil([&] { return !shown.isEmpty(); }));
    EXPECT_EQ(shown, QStringLiteral("提示信息|问题答案不正确！！！|critical"));
    ASSERT_TRUE(waitUntil([&] { return label->text() == QStringLiteral("服务器连接断开"); }));
    EXPECT_FALSE(start->isEnabled());
    EXPECT_FALSE(link.isConnected());
}
