// The start-up's update passes against oru-devserver in-process on 127.0.0.1: the status texts, the overall and
// current bars of a skin (recorded as they move), what lands in the home folder, and the on-demand registry.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QTemporaryDir>
#include <memory>

#include "core/launch_context.h"
#include "core/progress_view.h"
#include "core/update_pass_steps.h"
#include "directory/devserver_site.h"
#include "directory/server_info.h"
#include "directory_service.h"
#include "site_folder.h"
#include "support/test_files.h"
#include "ui/controls/tu_all_progress_bar.h"
#include "ui/controls/tu_cur_progress_bar.h"

QT_BEGIN_NAMESPACE
inline void PrintTo(const QString& text, std::ostream* os) {
    *os << '"' << text.toStdString() << '"';
}
QT_END_NAMESPACE

namespace oru::core {
namespace {

using directory::TupDownKind;
using directory::TutDownType;

QString md5Of(const QByteArray& bytes) {
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Md5).toHex());
}

QByteArray bytesOf(int size, char seed) {
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(seed + i * 7 + i / 251);
    return bytes;
}

struct ItemRow {
    const char* file;
    TupDownKind kind;
    TutDownType pass;
    bool enabled;
    const char* served;  // the name below files/ the item's address names; nullptr for a missing file
};

class UpdatePasses : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(QDir(m_site.path()).mkpath("files"));
        devserver::SiteFolder folder;
        QString error;
        ASSERT_TRUE(devserver::SiteFolder::load(m_site.path(), &folder, &error)) << error.toStdString();
        m_server = std::make_unique<devserver::DirectoryService>(folder, QStringLiteral("key"), config::EnvSettings{});
        ASSERT_TRUE(m_server->listen());
        m_settings.albumOrigin = m_server->baseUrl();
        m_settings.netdisk360Origin = m_server->baseUrl();
        m_launch.homeFolder = m_home.path() + u'/';

        m_current = new ui::TuCurProgressBar(&m_main);
        m_overall = new ui::TuAllProgressBar(&m_main);
        m_otherOverall = new ui::TuAllProgressBar(&m_main);
        m_controls.mainForm = &m_main;
        m_controls.curProgressBar = m_current;
        m_controls.allProgressBar = m_overall;
        // Both overall bars show an earlier pass: a new one starts them over.
        for (ui::TuAllProgressBar* bar : {m_overall, m_otherOverall}) {
            bar->setRange(0, 9);
            bar->setValue(5);
        }
        QObject::connect(m_overall, &QProgressBar::valueChanged,
                         [this](int v) { m_bars << QStringLiteral("all %1/%2").arg(v).arg(m_overall->maximum()); });
        // The current bar's positions depend on how the bytes arrive; its state at each file end does not.
        QObject::connect(m_current, &QProgressBar::valueChanged, [this](int v) {
            if (v == m_current->maximum() && m_current->maximum() > 0)
                m_bars << QStringLiteral("current full");
        });
    }

    void serve(const QString& name, const QByteArray& bytes) {
        m_served[name] = bytes;
        oru::testing::writeAll(m_site.path() + "/files/" + name, bytes);
    }

    QString addressOf(TupDownKind kind, const QString& name) const {
        const QString base = m_server->baseUrl();
        switch (kind) {
            case TupDownKind::dkBAIDUNetDisk:
                return base + "/s/baidu/" + name;
            case TupDownKind::dt360NetDisk:
                return base + "/s/360/" + name;
            case TupDownKind::dkAlbum:
                return base + "/s/album/" + name;
            default:
                return base + "/files/" + name;
        }
    }

    void addItems(std::initializer_list<ItemRow> rows) {
        for (const ItemRow& s : rows) {
            directory::TUpdateItem* item = m_info.UpdateItems().Add();
            item->FFileName = QString::fromLatin1(s.file);
            item->FUPKind = s.kind;
            item->FDownType = s.pass;
            item->setEnable(s.enabled);
            const QString served = s.served ? QString::fromLatin1(s.served) : QStringLiteral("absent.dat");
            item->FUrl = addressOf(s.kind, served);
            item->FCode = m_served.contains(served) ? md5Of(m_served.value(served)).toUpper() : QString();
        }
    }

    // Runs the passes as the start-up check does, recording what the status line and the bars show.
    void runPasses(UpdatePassSteps& steps) {
        ProgressView view(m_controls);
        view.follow(steps);
        QObject::connect(&steps, &Reporter::status, [this](TMessageType type, const QString& text) {
            m_status << (type == TMessageType::mtError ? QStringLiteral("error ") : QString()) + text;
        });
        steps.RegisterDownIfNeedItems(m_info, m_launch);
        if (steps.HasSysFiles(m_info)) {
            EXPECT_TRUE(steps.UpdateSysFiles(m_info, m_launch).ok());
        }
        if (steps.HasBgFiles(m_info)) {
            EXPECT_TRUE(steps.UpdateBgFiles(m_info, m_launch).ok());
        }
    }

    QByteArray installed(const QString& name) const { return oru::testing::readAll(m_home.path() + u'/' + name); }

    directory::testing::SiteDir m_site;
    QTemporaryDir m_home;
    std::unique_ptr<devserver::DirectoryService> m_server;
    config::UpdateSettings m_settings;
    QMap<QString, QByteArray> m_served;
    directory::TServerInfo m_info;
    LaunchContext m_launch;
    QWidget m_main;
    ui::TuCurProgressBar* m_current = nullptr;
    ui::TuAllProgressBar* m_overall = nullptr;
    ui::TuAllProgressBar* m_otherOverall = nullptr;
    BoundControls m_controls;
    QStringList m_status;
    QStringList m_bars;
};

// Every kind in one system pass: a disabled item counts towards the overall bar but is not fetched, the album moves
// the bar twice, a failing item ends with its text and the pass goes on.
TEST_F(UpdatePasses, SystemPassStatusAndBars) {
    serve("a.dat", bytesOf(70000, 1));
    serve("b.dat", bytesOf(900, 2));
    serve("c.dat", bytesOf(5000, 3));
    serve("d.dat", bytesOf(3000, 4));
    serve("e.dat", bytesOf(1200, 5));
    addItems({{"a.dat", TupDownKind::dkHttp, TutDownType::dtSystem, true, "a.dat"},
              {"b.dat", TupDownKind::dkHttp, TutDownType::dtSystem, false, "b.dat"},
              {"c.dat", TupDownKind::dkAlbum, TutDownType::dtSystem, true, "c.dat"},
              {"d.dat", TupDownKind::dkBAIDUNetDisk, TutDownType::dtSystem, true, "d.dat"},
              {"e.dat", TupDownKind::dt360NetDisk, TutDownType::dtSystem, true, "e.dat"},
              {"f.dat", TupDownKind::dkHttp, TutDownType::dtSystem, true, nullptr}});
    UpdatePassSteps steps(m_settings);
    runPasses(steps);

    QStringList expected;
    for (const char* name : {"a.dat", "c.dat", "d.dat", "e.dat"})
        expected << QStringLiteral("正在检查：%1").arg(name) << QStringLiteral("正在更新：%1").arg(name)
                 << QStringLiteral("更新完成：%1").arg(name);
    expected << QStringLiteral("正在检查：f.dat") << QStringLiteral("正在更新：f.dat")
             << QStringLiteral("更新失败：f.dat") << QStringLiteral("关键更新已完成,可以进入游戏了");
    EXPECT_EQ(m_status, expected);

    EXPECT_EQ(m_bars, QStringList({"all 0/6",                             // six items, the disabled one too
                                   "current full", "all 1/6",             // a
                                   "current full", "all 2/6", "all 3/6",  // c: its pictures end, then the file
                                   "current full", "all 4/6",             // d
                                   "current full", "all 5/6",             // e
                                   "current full", "all 6/6"}));          // f, failed
    EXPECT_EQ(m_otherOverall->maximum(), 6) << "every overall bar of the window starts the pass";
    EXPECT_EQ(m_otherOverall->value(), 0);

    for (const char* name : {"a.dat", "c.dat", "d.dat", "e.dat"})
        EXPECT_EQ(installed(name), m_served.value(name)) << name;
    EXPECT_FALSE(QFile::exists(m_home.path() + "/b.dat")) << "a disabled item is not fetched";
    EXPECT_FALSE(QFile::exists(m_home.path() + "/f.dat"));
}

// The background pass has its own closing text; with a disabled item the bar stops short. The system pass does not
// run without system items, and the on-demand items are only registered.
TEST_F(UpdatePasses, BackgroundPassAndOnDemandRegistry) {
    serve("g.dat", bytesOf(2000, 6));
    serve("h.dat", bytesOf(100, 7));
    addItems({{"g.dat", TupDownKind::dkHttp, TutDownType::dtBackground, true, "g.dat"},
              {"x.dat", TupDownKind::dkHttp, TutDownType::dtBackground, false, "g.dat"},
              {"h.dat", TupDownKind::dkAlbum, TutDownType::dtDownIfNeed, true, "h.dat"},
              {"H.DAT", TupDownKind::dkHttp, TutDownType::dtDownIfNeed, true, "g.dat"},
              {"i.dat", TupDownKind::dkHttp, TutDownType::dtDownIfNeed, false, "h.dat"}});
    UpdatePassSteps steps(m_settings);
    runPasses(steps);

    EXPECT_EQ(m_status,
              QStringList({"正在检查：g.dat", "正在更新：g.dat", "更新完成：g.dat", "所有后台文件更新完成..."}));
    EXPECT_EQ(m_bars, QStringList({"all 0/2", "current full", "all 1/2"}));
    EXPECT_EQ(installed("g.dat"), m_served.value("g.dat"));

    const update::TFileDownManager& onDemand = steps.FileDownManager();
    EXPECT_EQ(onDemand.Count(), 1) << "the same name in other letters and a disabled item are not registered";
    const update::TFileItem* h = onDemand.Find(QStringLiteral("h.dat"));
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->DownKind, TupDownKind::dkAlbum);
    EXPECT_EQ(h->Url, addressOf(TupDownKind::dkAlbum, "h.dat"));
    EXPECT_FALSE(QFile::exists(m_home.path() + "/h.dat")) << "on-demand files are not fetched at start";
}

// A second run over the same items finds every file current: only the checks and the closing text.
TEST_F(UpdatePasses, CurrentFilesAreOnlyChecked) {
    serve("a.dat", bytesOf(4000, 8));
    addItems({{"a.dat", TupDownKind::dkHttp, TutDownType::dtSystem, true, "a.dat"}});
    {
        UpdatePassSteps first(m_settings);
        runPasses(first);
    }
    m_status.clear();
    m_bars.clear();
    const qsizetype requests = m_server->requests().size();
    UpdatePassSteps second(m_settings);
    runPasses(second);
    EXPECT_EQ(m_status, QStringList({"正在检查：a.dat", "关键更新已完成,可以进入游戏了"}));
    EXPECT_EQ(m_bars, QStringList({"all 0/1", "current full", "all 1/1"}));
    EXPECT_EQ(m_server->requests().size(), requests) << "nothing is downloaded again";
}

}  // namespace
}  // namespace oru::core
