// The fixture of the installer's runs: oru-devserver serving a site's files/, a client folder and a launcher folder
// in a temporary folder, a TDownManager set up as the launcher sets it up, and a recording of what it shows.
#pragma once

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>
#include <memory>

#include "config/site_settings.h"
#include "core/t_down_manager.h"
#include "dev_server_process.h"
#include "directory/devserver_site.h"
#include "launch/client_type.h"
#include "pe_image_builder.h"
#include "support/test_files.h"
#include "update/modify_exe_file_name.h"
#include "update/package_unzip.h"
#include "wait_until.h"
#include "zip_builder.h"

namespace oru::installer_testing {

using testing::readAll;
using testing::writeAll;

inline const QByteArray kGameExe = testing::BuildPeImage(testing::MakePeFixture("game Module", "1.0.0.1"));
// The two versions differ in length, 122880 and 92160 bytes, so reading mod_dedo/data.bin back
// tells which package wrote it last.
inline const QByteArray kDataV1 = testing::noiseBytes(120 * 1024, 1);
inline const QByteArray kDataV2 = testing::noiseBytes(90 * 1024, 2);

// The full client package and a patch of its data file.
inline QByteArray fullPackage() {
    return testing::buildZip({{"Game.exe", kGameExe},
                              {"libcocos2d.dll", "cocos"},
                              {"mod_launcher/readme.txt", "launcher files"},
                              {"mod_dedo/data.bin", kDataV1}});
}
inline QByteArray patchPackage() {
    // data.bin sits at the same path as in the full package, so unpack order decides which bytes
    // remain. patch.txt exists only here, so its presence shows that the patch was unpacked.
    return testing::buildZip({{"mod_dedo/data.bin", kDataV2}, {"mod_dedo/patch.txt", "1.1"}});
}
inline QByteArray versionFile(const char* version) {
    // The version goes in unescaped, as a JSON string: "1.1" gives {"version": "1.1"}. Tests
    // compare the client's copy with these exact bytes.
    return QByteArray("{\"version\": \"") + version + "\"}";
}

// What the installer showed, one line per signal, repeats of the same line folded.
class Recording {
public:
    // The connections have no context object, so each lambda runs directly in the emitting thread
    // and stays connected as long as the manager lives. The manager must therefore emit nothing
    // after this recording is destroyed.
    explicit Recording(core::TDownManager& manager) {
        using core::IClientInstaller;
        QObject::connect(&manager, &IClientInstaller::labelText, [this](const QString& t) { add("text " + t); });
        QObject::connect(&manager, &IClientInstaller::labelColour,
                         [this](TMessageType type) { add(QStringLiteral("colour %1").arg(int(type))); });
        // The signal carries the maximum first, but the line puts the position first: (100, 50)
        // becomes "current 50/100".
        QObject::connect(&manager, &core::LongJob::progress,
                         [this](qint64 m, qint64 p) { add(QStringLiteral("current %1/%2").arg(p).arg(m)); });
        QObject::connect(&manager, &IClientInstaller::overallProgress,
                         [this](qint64 m, qint64 p) { add(QStringLiteral("overall %1/%2").arg(p).arg(m)); });
        QObject::connect(&manager, &IClientInstaller::progressFilled, [this] { add("filled"); });
        QObject::connect(&manager, &IClientInstaller::serverTreeEnabled,
                         [this](bool on) { add(on ? "tree on" : "tree off"); });
        QObject::connect(&manager, &IClientInstaller::errorMessage, [this](const QString& t) { add("message " + t); });
    }
    const QStringList& lines() const { return m_lines; }
    bool contains(const QString& line) const { return m_lines.contains(line); }
    // The lines that start with `prefix`, in order.
    QStringList starting(const QString& prefix) const {
        QStringList out;
        for (const QString& line : m_lines)
            if (line.startsWith(prefix))
                out << line;
        return out;
    }

private:
    void add(const QString& line) {
        // Only neighbouring repeats fold: a, a, b, a is kept as a, b, a. Tests can thus check
        // which line directly follows another, and how a run ends.
        if (m_lines.isEmpty() || m_lines.last() != line)
            m_lines << line;
    }
    QStringList m_lines;
};

// Tests share one running server and its site, while the client and launcher folders are new for
// each test. A derived fixture can hide the suite functions and point s_site and s_server at its
// own objects before calling SetUp().
class InstallerRun : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_site = new directory::testing::SiteDir;
        s_site->withoutGates();
        QDir(s_site->path()).mkdir(QStringLiteral("files"));
        s_server = new e2e::DevServerProcess;
        QString error;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // The server process inherits this environment, so a value set in the developer's shell is
        // removed first.
        env.remove(QStringLiteral("ORU_LAUNCHER_CONF"));
        if (!s_server->start(s_site->path(), {}, env, &error))
            ADD_FAILURE() << error.toStdString();
    }
    static void TearDownTestSuite() {
        // The server goes before the site because it serves from that folder.
        delete s_server;
        delete s_site;
    }

    void SetUp() override {
        QDir site(s_site->path() + QStringLiteral("/files"));
        // Emptying files/ under the running server keeps packages from leaking between tests: a
        // leftover patch would be answered with 200 where a test expects 404. The server's request
        // list is not reset here, so tests take fileRequestCount() first and look only at what
        // follows.
        site.removeRecursively();
        site.mkpath(QStringLiteral("."));
        QDir(m_root.path()).mkpath(QStringLiteral("client"));
        QDir(m_root.path()).mkpath(QStringLiteral("launcher"));
        // The trailing slash is required, since client() and launcherFolder() simply append the
        // name.
        m_launch.clientFolder = m_root.filePath(QStringLiteral("client")) + u'/';
        m_launch.homeFolder = m_root.filePath(QStringLiteral("launcher")) + u'/';
        m_launch.launcherPath = m_launch.homeFolder + QStringLiteral("oru-launcher");
        m_launch.clientType = QString::fromLatin1(launch::kClientTypeKv);
        m_launch.clientExecutable = launch::ClientExecutableName(m_launch.clientType);
        m_launch.record.sAppName = QStringLiteral("OruTest");
        m_launch.record.nGMChannel = 7;
        m_launch.record.nGMNum = 3;
    }

    static QString filesUrl() {
        return s_server->gatewayUrl().replace(QStringLiteral("/gsl/gateway"), QStringLiteral("/files/"));
    }
    static void serve(const QString& name, const QByteArray& bytes) {
        writeAll(s_site->path() + QStringLiteral("/files/") + name, bytes);
    }
    static qsizetype fileRequestCount() { return s_server->requestsOf(QStringLiteral("files")).size(); }
    // The /files/ requests since `from` as "TARGET STATUS", once the devserver has reported `count` of them.
    static QStringList fileRequestsSince(qsizetype from, qsizetype count = 0) {
        // The wait result is ignored: on a timeout the list is just shorter and the caller's
        // comparison fails. With count 0 there is no waiting, and requests beyond count are
        // returned too.
        e2e::WaitUntil([&] { return fileRequestCount() >= from + count; }, 5000);
        QStringList out;
        const QList<e2e::DevRequest> all = s_server->requestsOf(QStringLiteral("files"));
        // Section 2 onwards drops the leading "/files/": "/files/mod_dedo.zip?v=7" with status 200
        // becomes "mod_dedo.zip?v=7 200".
        for (qsizetype i = from; i < all.size(); ++i)
            out << QStringLiteral("%1 %2").arg(all[i].target.section(u'/', 2)).arg(all[i].status);
        return out;
    }

    core::InstallerSetup setup() {
        core::InstallerSetup s;
        s.resources = [] { return core::ResourceAddress{filesUrl(), QStringLiteral("?v=7")}; };
        s.unzip = update::UnzipPackage;
        s.modifyExeFileName = update::ModifyExeFileName;
        const config::EnvSettings env = config::SiteSettings::defaults().env();
        s.envKeys = {env.envMarker.toLatin1(), env.envKey.toLatin1()};
        // Stands in for starting the tool and records the call instead: the launcher folder with
        // is64 true gives "launcher 1". It captures the fixture, so a manager using this setup
        // must not outlive the test.
        s.findAndStart360 = [this](const QString& folder, bool is64) {
            m_firstAidStarts << QStringLiteral("%1 %2").arg(QDir(folder).dirName()).arg(is64);
            return QString();
        };
        // Fixed rather than detected, so the first-aid test can expect the _64 file names on every
        // machine.
        s.is64 = true;
        return s;
    }

    // Waits (bounded) until the manager has freed its thread and enabled the tree again.
    static bool waitForEnd(core::TDownManager& manager) {
        return e2e::WaitUntil([&] { return !manager.isRunning(); }, 30000);
    }

    QString client(const QString& name) const { return m_launch.clientFolder + name; }
    QString launcherFolder(const QString& name) const { return m_launch.homeFolder + name; }

    static inline directory::testing::SiteDir* s_site = nullptr;
    static inline e2e::DevServerProcess* s_server = nullptr;
    QTemporaryDir m_root;
    core::LaunchContext m_launch;
    // There is no lock, so read it only after waitForEnd() has succeeded.
    QStringList m_firstAidStarts;  // "FOLDER is64" per start, on the installer thread
};

}  // namespace oru::installer_testing
