// The fixture of the end-to-end journeys: a scenario's workspace, oru-devserver and packed launcher, and the steps
// every journey takes with them.
#pragma once

#include <gtest/gtest.h>

#include <QJsonObject>
#include <QProcessEnvironment>
#include <QString>
#include <iostream>
#include <ostream>

#include "dev_server_process.h"
#include "launcher_process.h"
#include "wait_until.h"
#include "workspace.h"

// Readable failure messages for Qt texts.
QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace oru::e2e {

// "endpoint status signature" of each request, in arrival order.
inline QStringList endpointsOf(const QList<DevRequest>& requests) {
    QStringList out;
    for (const DevRequest& r : requests)
        out << QStringLiteral("%1 %2 %3").arg(r.endpoint).arg(r.status).arg(r.signature);
    return out;
}

inline const QString kTitle = QStringLiteral("奥鲁传奇 · 端到端");
// The tree's first server node: servers of a group are listed in the reverse of their document order, so this is the
// last server of the first group in serverlist.json (id 102).
inline const QString kFirstServer = QStringLiteral("凤舞九天");
inline const QString kFirstServerId = QStringLiteral("102");
inline constexpr int kStartMs = 15000;
inline constexpr int kGateMs = 15000;
inline constexpr int kExitMs = 10000;
// The memory a launcher facing a hostile peer may hold: far above what it holds for its window, its documents and its
// buffers (about a hundred MiB at most), far below what taking any hostile answer whole would cost.
inline constexpr qint64 kMemoryBound = 256 * 1024 * 1024;

class Journey : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(ws.isValid());
        QString error;
        ASSERT_TRUE(ws.copyDemoSite(&error)) << error.toStdString();
    }

    void TearDown() override {
        launcher.kill();
        dev.stop();
        if (HasFailure())
            std::cerr << "oru-devserver said:\n"
                      << dev.output().toStdString() << "\nthe launcher said:\n"
                      << launcher.errorOutput().toStdString() << std::endl;
    }

    // The environment the scenario's launchers run in.
    virtual QProcessEnvironment launcherEnvironment() const { return ws.environment(); }

    // The record of the scenario's launcher; the three directory URLs point at oru-devserver.
    QJsonObject record(const QString& mainUrl) const {
        return QJsonObject{{"sTitle", kTitle},
                           {"ServerListURL", mainUrl},
                           {"ServerListURL2", dev.backupUrl(1)},
                           {"ServerListURL3", dev.backupUrl(2)},
                           {"sAppName", "OruE2E"},
                           {"nGMNum", 1},
                           {"nGMChannel", 1}};
    }

    void startDevserver(const QStringList& faults) {
        QString error;
        ASSERT_TRUE(dev.start(ws.siteFolder(), faults, ws.environment(), &error)) << error.toStdString();
    }

    void startLauncher(const QJsonObject& rec, LauncherProcess& process, const QString& name = "launcher") {
        QString error;
        const QString packed = ws.pack(rec, name, &error);
        ASSERT_FALSE(packed.isEmpty()) << error.toStdString();
        ASSERT_TRUE(process.start(packed, launcherEnvironment(), ws.runtimeFolder()));
        ASSERT_TRUE(process.waitUntilRunning(kStartMs)) << "the launcher did not come up";
    }

    void waitForHandshake(int port) {
        ASSERT_GT(port, 0);
        ASSERT_TRUE(WaitUntil([&] { return dev.handshakeOk(port); }, kGateMs))
            << "no good handshake at gate " << port << "; gate lines:\n"
            << dev.gateLines().join(u'\n').toStdString();
    }

    // SIGTERM as a session end sends it: the launcher ends normally and writes its settings.
    void endLauncher(LauncherProcess& process) {
        ASSERT_TRUE(process.terminate(kExitMs)) << "the launcher did not end normally on SIGTERM";
        EXPECT_EQ(process.exitCode(), 0);
    }

    Workspace ws;
    DevServerProcess dev;
    LauncherProcess launcher;
};

}  // namespace oru::e2e
