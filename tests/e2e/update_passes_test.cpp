// The update passes of the start-up with the demo site's update items (one of each kind oru-devserver serves): the
// files land in the launcher's folder, and a launcher killed in the middle of a pass
// leaves no half-written file behind.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "journey.h"

namespace oru::e2e {
namespace {

const QString kDemoPatch = QStringLiteral(ORU_SOURCE_DIR "/assets/demo-site/files/patch");

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class UpdatePasses : public Journey {
protected:
    // The demo site's update items and their files, which the journeys otherwise run without; `extra` items go
    // first.
    void offerDemoUpdates(const QJsonArray& extra = {}) {
        QJsonObject demo =
            QJsonDocument::fromJson(readFile(QStringLiteral(ORU_SOURCE_DIR "/assets/demo-site/modlist.json"))).object();
        QJsonObject modList = QJsonDocument::fromJson(readFile(ws.siteFolder() + "/modlist.json")).object();
        QJsonArray items = extra;
        for (const QJsonValue& item : demo.value("UpdateItems").toArray())
            items.append(item);
        ASSERT_GE(items.size(), 5);
        modList["UpdateItems"] = items;
        ASSERT_TRUE(ws.writeSiteFile("modlist.json", QJsonDocument(modList).toJson()));
        ASSERT_TRUE(QDir().mkpath(ws.siteFolder() + "/files/patch"));
        for (const QString& name : QDir(kDemoPatch).entryList(QDir::Files))
            ASSERT_TRUE(ws.writeSiteFile("files/patch/" + name, readFile(kDemoPatch + u'/' + name)));
    }

    // The album and 360 services are oru-devserver's.
    void startDevserverWithOrigins() {
        startDevserver({"gateway=none"});
        const QString base = dev.gatewayUrl().section(QStringLiteral("/gsl/"), 0, 0);
        ASSERT_TRUE(ws.addSiteSettings("[update]\nalbum_origin=" + base.toUtf8() +
                                       "\nnetdisk360_origin=" + base.toUtf8() + '\n'));
    }

    QString patchFolder() const { return ws.path(QStringLiteral("patch")); }

    // Every file below the patch folder, hidden ones too, relative and sorted.
    QStringList patchFiles() const {
        QStringList files;
        QDirIterator it(patchFolder(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << QDir(patchFolder()).relativeFilePath(it.next());
        files.sort();
        return files;
    }
};

TEST_F(UpdatePasses, EveryKindLandsInTheLauncherFolder) {
    offerDemoUpdates();
    startDevserverWithOrigins();
    startLauncher(record(dev.gatewayUrl()), launcher);
    // The gate may connect while the passes still run: they end with the background files.
    const QStringList all = {"360.txt", "album.txt", "baidu.txt", "http.txt"};
    ASSERT_TRUE(WaitUntil([&] { return patchFiles() == all; }, kStartMs)) << patchFiles().join(u' ').toStdString();
    waitForHandshake(dev.gatePort(kFirstServer));
    Settle(500);
    EXPECT_EQ(patchFiles(), all) << "the on-demand item is only registered";
    for (const QString& name : patchFiles())
        EXPECT_EQ(readFile(patchFolder() + u'/' + name), readFile(kDemoPatch + u'/' + name)) << name.toStdString();
    for (const char* endpoint : {"share-baidu", "share-360", "share-album"})
        EXPECT_EQ(dev.requestsOf(endpoint).size(), 1) << endpoint;
    endLauncher(launcher);
}

// Killed while the first (large) item of the system pass downloads: the patch folder holds whole files only, and
// the next start completes it.
TEST_F(UpdatePasses, KilledInAPassLeavesNoHalfWrittenFile) {
    QByteArray big(48 << 20, '\0');
    for (qsizetype i = 0; i < big.size(); ++i)
        big[i] = static_cast<char>(i * 131 + (i >> 13));
    const QString bigMd5 = QString::fromLatin1(QCryptographicHash::hash(big, QCryptographicHash::Md5).toHex());
    offerDemoUpdates(QJsonArray{QJsonObject{{"Url", "{{base}}/files/patch/big.bin"},
                                            {"FileName", "big.bin"},
                                            {"Path", ".\\patch"},
                                            {"Code", bigMd5},
                                            {"DownKind", "dkHttp"},
                                            {"DownType", "dtSystem"}}});
    ASSERT_TRUE(ws.writeSiteFile("files/patch/big.bin", big));
    startDevserverWithOrigins();

    LauncherProcess first;
    QString error;
    const QString packed = ws.pack(record(dev.gatewayUrl()), QStringLiteral("launcher"), &error);
    ASSERT_FALSE(packed.isEmpty()) << error.toStdString();
    ASSERT_TRUE(first.start(packed, launcherEnvironment(), ws.runtimeFolder()));
    ASSERT_TRUE(WaitUntil([&] { return !dev.requestsOf("files").isEmpty(); }, kStartMs)) << "no pass started";
    first.kill();

    const QMap<QString, QByteArray> expected = [&] {
        QMap<QString, QByteArray> files{{"big.bin", big}};
        for (const QString& name : QDir(kDemoPatch).entryList(QDir::Files))
            files[name] = readFile(kDemoPatch + u'/' + name);
        return files;
    }();
    for (const QString& name : patchFiles())
        EXPECT_TRUE(expected.contains(name) && readFile(patchFolder() + u'/' + name) == expected.value(name))
            << "half-written or stray file after the kill: " << name.toStdString();

    ASSERT_TRUE(launcher.start(packed, launcherEnvironment(), ws.runtimeFolder()));
    const QStringList all = {"360.txt", "album.txt", "baidu.txt", "big.bin", "http.txt"};
    ASSERT_TRUE(WaitUntil([&] { return patchFiles() == all; }, kStartMs)) << patchFiles().join(u' ').toStdString();
    for (const QString& name : patchFiles())
        EXPECT_EQ(readFile(patchFolder() + u'/' + name), expected.value(name)) << name.toStdString();
    endLauncher(launcher);
}

}  // namespace
}  // namespace oru::e2e
