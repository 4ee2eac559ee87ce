// The fixture of the self-update journeys: a directory on a port fixed before it starts (the new launcher's record
// names it), a newer launcher offered under /files/, and the processes the update's script leaves behind.
#pragma once

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <csignal>

#include "journey.h"
#include "support/test_files.h"

namespace oru::e2e {

inline constexpr char kLauncherName[] = "launcher";

class SelfUpdateJourney : public Journey {
protected:
    void TearDown() override {
        // The launcher the script started is no child of ours: once the script is done, end every process that
        // runs the scenario's launcher file.
        WaitUntil([&] { return scriptsLeft().isEmpty(); }, 10000);
        killLaunchers();
        Journey::TearDown();
    }

    // Kills every process that runs the scenario's launcher file, replaced or not.
    void killLaunchers() const {
        // The folder's real path: the file itself may be gone for a moment.
        const QString target = QDir(ws.path(QString())).canonicalPath() + u'/' + QString::fromLatin1(kLauncherName);
        for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
            const QString exe = QFileInfo(QStringLiteral("/proc/%1/exe").arg(pid)).symLinkTarget();
            if (exe == target || exe == target + QStringLiteral(" (deleted)"))
                ::kill(static_cast<pid_t>(pid.toLongLong()), SIGKILL);
        }
    }

    // The ids of the launchers that hold a title in the workspace's runtime folder.
    QList<qint64> launcherIds() const {
        QList<qint64> ids;
        const QDir sockets(ws.runtimeFolder() + QStringLiteral("/oru-launcher"));
        for (const QString& name : sockets.entryList({QStringLiteral("*.sock")}, QDir::System | QDir::Files)) {
            bool ok = false;
            const qint64 pid = name.section(u'.', 0, 0).toLongLong(&ok);
            if (ok && ::kill(static_cast<pid_t>(pid), 0) == 0)
                ids << pid;
        }
        return ids;
    }

    // The directory's addresses are fixed before oru-devserver starts: the new launcher's record holds them, and the
    // mod list served from the start holds that launcher's MD5.
    QJsonObject fixedRecord() const {
        const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
        QJsonObject rec = record(base + QStringLiteral("/gsl/gateway"));
        rec["ServerListURL2"] = base + QStringLiteral("/backup1/modlist.json");
        rec["ServerListURL3"] = base + QStringLiteral("/backup2/modlist.json");
        return rec;
    }

    void SetUp() override {
        Journey::SetUp();
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost, 0));
        port = probe.serverPort();
    }

    void startFixedDevserver() {
        QString error;
        ASSERT_TRUE(dev.start(ws.siteFolder(), {"gateway=none"}, ws.environment(), &error, port))
            << error.toStdString();
        ASSERT_EQ(dev.gatewayUrl(), fixedRecord().value("ServerListURL").toString());
    }

    // Packs the newer launcher (the same one with another record value, so its bytes and MD5 differ), serves it at
    // /files/new-launcher and names it in the mod list with `md5`.
    void offerNewLauncher(const std::function<QString(const QByteArray&)>& md5Of) {
        QJsonObject rec = fixedRecord();
        rec["nGMNum"] = 2;
        QString error;
        const QString packed = ws.pack(rec, QStringLiteral("new-image"), &error);
        ASSERT_FALSE(packed.isEmpty()) << error.toStdString();
        newLauncher = testing::readAll(packed);
        ASSERT_FALSE(newLauncher.isEmpty());
        ASSERT_TRUE(QDir().mkpath(ws.siteFolder() + QStringLiteral("/files")));
        ASSERT_TRUE(ws.writeSiteFile(QStringLiteral("files/new-launcher"), newLauncher));

        QJsonObject modList = QJsonDocument::fromJson(testing::readAll(ws.siteFolder() + "/modlist.json")).object();
        ASSERT_FALSE(modList.isEmpty());
        modList["LoginVerURL"] = QStringLiteral("{{base}}/files/new-launcher");
        modList["LoginVerFile"] = QString::fromLatin1(kLauncherName);
        modList["LoginVerMD5"] = md5Of(newLauncher);
        modList["LoginVerKind"] = QStringLiteral("dkHttp");
        ASSERT_TRUE(ws.writeSiteFile(QStringLiteral("modlist.json"), QJsonDocument(modList).toJson()));
    }

    // Packs the running (old) launcher at launcherPath().
    void packOldLauncher() {
        QString error;
        ASSERT_FALSE(ws.pack(fixedRecord(), QString::fromLatin1(kLauncherName), &error).isEmpty())
            << error.toStdString();
        oldLauncher = testing::readAll(launcherPath());
        ASSERT_NE(oldLauncher, newLauncher);
    }

    QString launcherPath() const { return ws.path(QString::fromLatin1(kLauncherName)); }
    QStringList scriptsLeft() const { return QDir(ws.tempFolder()).entryList({QStringLiteral("*.sh")}, QDir::Files); }
    // The temporary files besides the RAR library, which a running launcher keeps there until it ends.
    QStringList tempFilesLeft() const {
        const QByteArray library = testing::readAll(QStringLiteral(ORU_UNRAR_LIBRARY));
        EXPECT_FALSE(library.isEmpty());
        QStringList left;
        const QDir temp(ws.tempFolder());
        for (const QString& name : temp.entryList({QStringLiteral("tmp*")}, QDir::Files)) {
            if (testing::readAll(temp.filePath(name)) != library)
                left << name;
        }
        return left;
    }

    QByteArray oldLauncher;
    QByteArray newLauncher;
    int port = 0;
};

inline QString lowerMd5(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

}  // namespace oru::e2e
