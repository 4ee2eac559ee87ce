// The gate side of the oru-devserver program: a gate per 127.0.0.1 server that checks the launcher's answer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <csignal>

#include "gate_test_support.h"

using namespace oru;
using namespace oru::gatelink;
using namespace oru::gatelink::testing;

namespace {

// ASSERT_TRUE only returns from this helper. The test is marked as failed, but the caller goes on.
void writeFile(const QString& path, const QByteArray& text) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// The probe closes when the function returns, which frees the port for the program started later.
// A result of 0 means no port could be opened.
quint16 freePort() {
    QTcpServer probe;
    return probe.listen(QHostAddress::LocalHost) ? probe.serverPort() : 0;
}

}  // namespace

// Starts the real program as a child process and connects a link in the test process to it, so the
// handshake crosses a process boundary. Progress on the other side is visible only through the
// lines the child prints.
TEST(GateDevserverProgram, GateOfAServerAnswersTheHandshakeAndPlaysItsScript) {
    QTemporaryDir site;
    const quint16 port = freePort();
    ASSERT_NE(port, 0);
    writeFile(site.filePath(QStringLiteral("modlist.json")),
              R"({"resVer": "1.0", "gameType": "kv25D", "modData": [{"id": "1", "name": "演示",
                  "srvlist": "{{base}}/gsl/auth/server_list_auth/serverlist.json"}]})");
    // Both servers share one address and port on purpose: the program must open a single gate for
    // them, which the line count further down checks.
    writeFile(site.filePath(QStringLiteral("serverlist.json")),
              QStringLiteral(R"({"srvRoot": "local.test", "serverGroup": [{"name": "一组", "tag": 1}],
                  "serverData": [
                    {"tag": 1, "srvid": 1, "port": %1, "state": 2, "srvname": "龙一", "srvip": "127.0.0.1"},
                    {"tag": 1, "srvid": 2, "port": %1, "state": 2, "srvname": "龙二", "srvip": "127.0.0.1"}]})")
                  .arg(port)
                  .toUtf8());
    // The port is part of the file name and ties the script to this gate. Ident 508 produces the
    // password-recovered box.
    writeFile(site.filePath(QStringLiteral("gate-script-%1.txt").arg(port)), "message 508 0\ndelay 50\ndrop\n");

    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Keeps a value set in the developer's shell from reaching the child.
    env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(ORU_BIN_DIR "/oru-devserver"),
                  {QStringLiteral("--folder"), site.path(), QStringLiteral("--lifetime"), QStringLiteral("30")});
    ASSERT_TRUE(process.waitForStarted(5000));
    QStringList lines;
    // Lines read are kept in the list, so a line that arrived during an earlier wait is still
    // found later. The wait also runs the event loop, which QProcess needs to take in the child's
    // output.
    auto sawLine = [&](const QString& wanted) {
        return waitUntil(
            [&] {
                // Takes only whole lines, so a line printed in two parts is not stored as two.
                while (process.canReadLine())
                    lines << QString::fromUtf8(process.readLine()).trimmed();
                return lines.contains(wanted);
            },
            10000);
    };
    const QString gate = QStringLiteral("gate 127.0.0.1:%1").arg(port);
    ASSERT_TRUE(sawLine(gate + QStringLiteral(" listening"))) << lines.join('\n').toStdString();
    EXPECT_EQ(lines.count(gate + QStringLiteral(" listening")), 1) << "one gate per port";

    RecordedLink r;
    r.link.markConnecting();
    r.link.setAddress(QStringLiteral("127.0.0.1"));
    r.link.setPort(port);
    r.link.expectToken();
    r.link.open();
    EXPECT_TRUE(sawLine(gate + QStringLiteral(" handshake ok (packet 0)"))) << lines.join('\n').toStdString();
    // The two events are the closing of the get-back-password dialog and the box after it. The
    // link must also have seen the drop, because the last status is checked next.
    ASSERT_TRUE(waitUntil([&] { return !r.link.isConnected() && r.effects.events.size() == 2; }));
    EXPECT_EQ(r.effects.events.last(), QStringLiteral("box[提示信息] 密码找回成功。"));
    EXPECT_EQ(r.statuses.last().text, QStringLiteral("服务器连接断开"));

    ::kill(static_cast<pid_t>(process.processId()), SIGTERM);
    // SIGTERM must lead to a normal exit with code 0 within ten seconds.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
}

// Ties the help text to the script commands: renaming one without its help line fails here, and
// the word is named in the message.
TEST(GateDevserverProgram, HelpDocumentsTheScriptFormat) {
    QProcess process;
    process.start(QStringLiteral(ORU_BIN_DIR "/oru-devserver"), {QStringLiteral("--help")});
    ASSERT_TRUE(process.waitForFinished(10000));
    const QString help = QString::fromUtf8(process.readAllStandardOutput());
    for (const char* word : {"gate-script.txt", "message IDENT RECOG", "split on|off", "flood N", "drop", "token"})
        EXPECT_TRUE(help.contains(QLatin1String(word))) << word;
}
