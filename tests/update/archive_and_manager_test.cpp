// Archive items (unpacked with the RAR library, checked, installed entry by entry), ExtractFiles, and the update
// manager running one pass over the server information's items.
#include <gtest/gtest.h>

#include "backend_fixture.h"
#include "directory/server_info.h"
#include "support/zip_builder.h"
#include "unrar/rar_writer.h"
#include "update/update_manager.h"

namespace oru::update {
namespace {

using directory::TupDownKind;
using directory::TutDownType;
using oru::testing::buildRar;
using oru::testing::RarVersion;
using oru::testing::readAll;
using testing::md5Of;

// Serves packages and plain files from the in-process server, runs them through the update tool or
// the update manager, and compares what ends up in the home folder. The archive tests drive a
// single tool: it downloads a package, unpacks it, checks the named file against its digest and
// then installs entry by entry, so a failure can leave earlier entries in place. The manager tests
// fill a TServerInfo with items, start one pass with DownloadBy and record the signals in order.
// By the time DownloadBy returns the pass is over, so the recorded events can be compared
// directly.
class ArchiveItems : public testing::BackendFixture {};

TEST_F(ArchiveItems, InstallEveryEntryOnlyWhenTheItemsFileMatchesItsDigest) {
    serve("pack.rar", buildRar(RarVersion::Rar5, {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}));
    struct Case {
        const char* name;
        QString code;
        bool subFolder;         // the target's sub-folder exists
        QStringList installed;  // below the target folder
        bool ends;
    };
    // The digest is that of a.txt, the item's named file, not of the archive. The upper-case code
    // must match too, so letter case does not count. With a wrong code even sub/b.txt stays out,
    // which shows that the check comes before the first install.
    const Case cases[] = {
        {"matching code", md5Of("alpha").toUpper(), true, {"a.txt", "sub/b.txt"}, false},
        {"no code", "", true, {"a.txt", "sub/b.txt"}, false},
        {"wrong code installs nothing", md5Of("other"), true, {}, true},
        // Sub-folders are not made: the entry fails and ends the item; what came before stays.
        {"missing sub-folder", md5Of("alpha"), false, {"a.txt"}, true},
    };
    int n = 0;
    for (const Case& c : cases) {
        // Each case gets its own target, t0 to t3, because they share one home folder and files
        // from an earlier case would otherwise blur the result.
        const QString folder = QStringLiteral("t%1").arg(n++);
        // Only three cases prepare folders. For the last one not even t3 exists, yet a.txt is
        // expected inside it: the target folder itself is created on install, while folders named
        // by entries are not.
        if (c.subFolder) {
            ASSERT_TRUE(QDir(home()).mkpath(folder + "/sub"));
        }
        TUpdateItem item;
        item.FUrl = base() + "/files/pack.rar";
        item.FZip = true;
        item.FFileName = "a.txt";
        item.FCode = c.code;
        item.FPath = folder;
        const testing::ToolRun run = download(item);
        // An error is expected exactly when the case says the item ends, so an unexpected success
        // fails the test as well.
        EXPECT_EQ(!run.error.isEmpty(), c.ends) << c.name << ": " << run.error.toStdString();
        QStringList installed;
        // homeFiles covers the whole home folder, so other cases' files are skipped and the prefix
        // is cut off: t0/sub/b.txt becomes sub/b.txt. The list is already sorted, which fixes the
        // order to compare.
        for (const QString& file : homeFiles()) {
            if (file.startsWith(folder + "/")) {
                installed.append(file.mid(folder.size() + 1));
            }
        }
        EXPECT_EQ(installed, c.installed) << c.name;
        if (installed.contains("sub/b.txt")) {
            EXPECT_EQ(readAll(home() + "/" + folder + "/sub/b.txt"), "beta");
        }
    }
}

TEST_F(ArchiveItems, ZipPackagesAreToldBySignatureAndInstalledTheSameWay) {
    // The sub/ entry is a directory without content. It must neither be installed as a file nor
    // end the item.
    serve("pack.zip", oru::testing::buildZip({{"a.txt", "alpha"}, {"sub/", {}}, {"sub/b.txt", "beta"}}));
    TUpdateItem item;
    item.FUrl = base() + "/files/pack.zip";
    item.FZip = true;
    item.FFileName = "a.txt";
    item.FCode = md5Of("alpha");
    // The item sets no path, so entries land directly in the home folder, and sub has to exist
    // there before sub/b.txt can be installed.
    ASSERT_TRUE(QDir(home()).mkpath("sub"));
    const testing::ToolRun run = download(item);
    EXPECT_TRUE(run.error.isEmpty()) << run.error.toStdString();
    EXPECT_EQ(homeFiles(), QStringList({"a.txt", "sub/b.txt"}));
    EXPECT_EQ(readAll(home() + "/sub/b.txt"), "beta");
}

TEST_F(ArchiveItems, LaterEntriesAreNotInstalledAfterAFailingOne) {
    // The RAR4 package names its entry with a backslash. As sub is not created, this first entry
    // fails, and c.txt must then stay out although nothing is wrong with it.
    serve("pack.rar", buildRar(RarVersion::Rar4, {{"sub\\b.txt", "beta"}, {"c.txt", "gamma"}}));
    TUpdateItem item;
    item.FUrl = base() + "/files/pack.rar";
    item.FZip = true;
    // The named file is the second entry and no code is set, so the failure comes from installing
    // the first entry and not from a digest check.
    item.FFileName = "c.txt";
    const testing::ToolRun run = download(item);
    EXPECT_FALSE(run.error.isEmpty());
    EXPECT_TRUE(homeFiles().isEmpty()) << homeFiles().join(' ').toStdString();
}

TEST_F(ArchiveItems, ExtractFilesListsTheDownloadedFiles) {
    serve("pack.rar", buildRar(RarVersion::Rar5, {{"a.txt", "alpha"}, {"sub/b.txt", "beta"}}));
    serve("plain.bin", "plain");
    for (const bool zip : {false, true}) {
        TUpdateItem item;
        item.FUrl = base() + (zip ? "/files/pack.rar" : "/files/plain.bin");
        item.FZip = zip;
        item.FFileName = "x";
        // The tool's callbacks keep a reference to run, so run is declared first and outlives the
        // tool.
        testing::ToolRun run;
        const auto tool = makeTool(item, run);
        // Calls the download step alone instead of Download, so nothing is installed and the
        // temporary files can be inspected.
        ASSERT_TRUE(tool->DoDownload());
        QStringList list;
        tool->ExtractFiles(list);
        if (!zip) {
            // Without an archive the list is just the temporary download, and the extract path is
            // the folder that file lies in, with a trailing slash.
            EXPECT_EQ(list, QStringList{tool->TempFileName()});
            EXPECT_EQ(tool->ExtractPath(), QFileInfo(tool->TempFileName()).absolutePath() + "/");
            // value(0) yields an empty string for an empty list, so a failed comparison above does
            // not turn into an out-of-range access.
            EXPECT_EQ(readAll(list.value(0)), "plain");
            continue;
        }
        // Must stop the test on a mismatch, because the lines below index the list directly.
        ASSERT_EQ(list.size(), 2);
        EXPECT_EQ(list[0], tool->ExtractPath() + "a.txt");
        EXPECT_EQ(list[1], tool->ExtractPath() + "sub/b.txt");
        EXPECT_EQ(readAll(list[1]), "beta");
        // Install never runs here, so the test clears the unpacked files itself.
        QDir(tool->ExtractPath()).removeRecursively();
    }
}

class Manager : public testing::BackendFixture {};

TEST_F(Manager, DownloadByRunsTheEnabledItemsOfOnePassInOrderAndSurvivesAFailingItem) {
    serve("a.bin", "A");
    serve("b.bin", "B");
    serve("album.bin", testing::patternBytes(100 * 1024));
    // The entry lies in a folder that does not exist in the target, so the download succeeds and
    // the install fails.
    serve("bad.rar", buildRar(RarVersion::Rar5, {{"deep/x.txt", "x"}}));
    directory::TServerInfo info;
    info.setResFolder("Res");
    struct Row {
        const char* file;
        const char* url;
        TutDownType pass;
        bool enabled;
        TupDownKind kind;
        bool zip;
    };
    // Four of the six rows belong to this pass: bg.bin is for the background pass and off.bin is
    // disabled. The failing archive comes before b.bin on purpose, so that b.bin shows the pass
    // going on after an error.
    const Row rows[] = {
        {"a.bin", "/files/a.bin", TutDownType::dtSystem, true, TupDownKind::dkHttp, false},
        {"bg.bin", "/files/b.bin", TutDownType::dtBackground, true, TupDownKind::dkHttp, false},
        {"off.bin", "/files/b.bin", TutDownType::dtSystem, false, TupDownKind::dkHttp, false},
        {"album.bin", "/s/album/album.bin", TutDownType::dtSystem, true, TupDownKind::dkAlbum, false},
        {"x.txt", "/files/bad.rar", TutDownType::dtSystem, true, TupDownKind::dkHttp, true},
        {"b.bin", "/s/360/b.bin", TutDownType::dtSystem, true, TupDownKind::dt360NetDisk, false},
    };
    for (const Row& s : rows) {
        directory::TUpdateItem* item = info.UpdateItems().Add();
        item->FFileName = s.file;
        item->FUrl = base() + s.url;
        item->FDownType = s.pass;
        item->setEnable(s.enabled);
        item->FUPKind = s.kind;
        item->FZip = s.zip;
        // A leading $ stands for the resource folder, so a.bin is expected at Res/a.bin.
        item->FPath = "$";
    }

    // The manager gets a pointer to info and hands out pointers to its items, so info must outlive
    // it.
    TUpdateManager manager(&info, m_settings);
    manager.HomePath = home();
    manager.RARDLLFile = QStringLiteral(ORU_UNRAR_LIBRARY);
    QStringList events;
    bool reentered = false;
    QObject::connect(&manager, &TUpdateManager::OnFileBegin, [&] {
        // When a file begins, CurrentItem is already set but ActiveItem is still null. Slots for
        // this signal have to use CurrentItem.
        EXPECT_EQ(manager.ActiveItem(), nullptr);
        events.append("begin " + manager.CurrentItem()->FFileName);
        // Limits the nested call to the first file, so the test could not recurse without end if
        // the manager did start a nested pass. Were the call honoured, bg.bin would show up in
        // both the events and the home folder.
        if (!reentered) {
            reentered = true;
            manager.DownloadBy(TutDownType::dtBackground);  // ignored while the pass runs
        }
    });
    QObject::connect(&manager, &TUpdateManager::OnFileEnd, [&] { events.append("end"); });
    QObject::connect(&manager, &TUpdateManager::OnPrint, [&](directory::TUpdateItem* item, const QString& text) {
        EXPECT_EQ(item, manager.CurrentItem());
        events.append(text);
    });
    // For the album kind the size counts pictures, not bytes: the 100 KiB file arrives as 3
    // pictures.
    QObject::connect(&manager, &TUpdateManager::OnBeginUpdateItem, [&](directory::TUpdateItem* item, qint64 size) {
        events.append(QStringLiteral("pictures %1 of %2").arg(size).arg(item->FFileName));
    });
    QObject::connect(&manager, &TUpdateManager::OnEndUpdateItem, [&](directory::TUpdateItem*, qint64 size) {
        events.append(QStringLiteral("pictures done %1").arg(size));
    });
    qint64 progressEvents = 0;
    QObject::connect(&manager, &TUpdateManager::OnProgress, [&](directory::TUpdateItem* item, qint64, qint64) {
        EXPECT_EQ(item, manager.CurrentItem());
        ++progressEvents;
    });

    manager.DownloadBy(TutDownType::dtSystem);

    // x.txt prints its completion text and its end even though its install fails, because the text
    // reports the download. The album's picture events fall between its updating and completion
    // texts.
    EXPECT_EQ(events, QStringList({"begin a.bin",
                                   "正在检查：a.bin",
                                   "正在更新：a.bin",
                                   "更新完成：a.bin",
                                   "end",
                                   "begin album.bin",
                                   "正在检查：album.bin",
                                   "正在更新：album.bin",
                                   "pictures 3 of album.bin",
                                   "pictures done 3",
                                   "更新完成：album.bin",
                                   "end",
                                   "begin x.txt",
                                   "正在检查：x.txt",
                                   "正在更新：x.txt",
                                   "更新完成：x.txt",
                                   "end",
                                   "begin b.bin",
                                   "正在检查：b.bin",
                                   "正在更新：b.bin",
                                   "更新完成：b.bin",
                                   "end"}));
    // Only a lower bound, since the number of progress reports for a download depends on timing.
    EXPECT_GE(progressEvents, 5);
    // Neither x.txt nor bg.bin nor off.bin may appear.
    EXPECT_EQ(homeFiles(), QStringList({"Res/a.bin", "Res/album.bin", "Res/b.bin"}));
    EXPECT_EQ(readAll(home() + "/Res/album.bin"), testing::patternBytes(100 * 1024));
    EXPECT_EQ(manager.ActiveItem(), nullptr);
}

}  // namespace
}  // namespace oru::update

namespace oru::update {
namespace {

TEST_F(Manager, CancelFailsTheRunningDownloadAndStartsNoFurtherItem) {
    serve("big.bin", testing::patternBytes(8 * 1024 * 1024));
    serve("small.bin", "small");
    // Qt reports a download's progress at most every 100 ms besides its end; paced over about half a second, the
    // big file is still coming when the callback cancels.
    oru::devserver::FileFault paced;
    paced.rate = 16 * 1024 * 1024;
    m_server->setFileFault("big.bin", paced);
    directory::TServerInfo info;
    // Pass and enabled state are left at their defaults, which the dtSystem pass picks up, as the
    // texts printed for big.bin show.
    for (const char* name : {"big.bin", "small.bin"}) {
        directory::TUpdateItem* item = info.UpdateItems().Add();
        item->FFileName = name;
        item->FUrl = base() + "/files/" + name;
    }
    TUpdateManager manager(&info, m_settings);
    manager.HomePath = home();
    QStringList printed;
    QObject::connect(&manager, &TUpdateManager::OnPrint,
                     [&](directory::TUpdateItem*, const QString& text) { printed.append(text); });
    QObject::connect(&manager, &TUpdateManager::OnProgress, [&](directory::TUpdateItem*, qint64 all, qint64 position) {
        // A report with position equal to the total means the file has fully arrived, so
        // cancelling then would come too late to fail the download.
        if (position < all)
            manager.Cancel();
    });
    manager.DownloadBy(TutDownType::dtSystem);
    // A cancelled download ends with the failure text. No checking text for small.bin means that
    // the second item was never started.
    EXPECT_EQ(printed, QStringList({"正在检查：big.bin", "正在更新：big.bin", "更新失败：big.bin"}));
    EXPECT_TRUE(homeFiles().isEmpty()) << homeFiles().join(' ').toStdString();
}

}  // namespace
}  // namespace oru::update
