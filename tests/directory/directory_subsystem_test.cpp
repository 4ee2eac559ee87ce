// The controller's server directory against oru-devserver: the settings' server id picks the default node, the
// fetched server list becomes the cached text, and the model's display options reach the settings.
#include <gtest/gtest.h>

#include "config/site_settings.h"
#include "core/directory_subsystem.h"
#include "devserver_site.h"
#include "directory_fakes.h"
#include "directory_service.h"

namespace oru::core {
namespace {

using directory::testing::FakeGate;
using directory::testing::FakeTree;
using directory::testing::waitUntil;

// Runs the whole path in one process: gateway, mod list, server list, filled tree, cached text,
// and at last a connect to the chosen node through the recording gate.
TEST(DirectorySubsystem, FetchesFillsTheTreeFromSettingsAndCachesTheServerList) {
    const config::SiteSettings siteSettings = config::SiteSettings::defaults();
    directory::testing::SiteDir site;
    devserver::SiteFolder folder;
    QString error;
    ASSERT_TRUE(devserver::SiteFolder::load(site.path(), &folder, &error));
    devserver::DirectoryService server(folder, siteSettings.directoryApiKey, siteSettings.env());
    // Port 0 lets the system pick a free port, so the URLs below can be read only after listen has
    // succeeded.
    ASSERT_TRUE(server.listen(0));

    LaunchContext launch;  // no launcher file: the record copy names the directory
    launch.record.ServerListURL = server.gatewayUrl();
    launch.record.ServerListURL2 = server.backupUrl(1);
    launch.record.ServerListURL3 = server.backupUrl(2);
    LocalSettings settings;
    // Starts as true so that the false checked later can only come from the model's options.
    settings.display.fullScreen = true;
    directory::SelectedServer selected;
    int cacheWrites = 0;
    int settingsReads = 0;
    QStringList status;
    FakeGate gate;
    // The subsystem writes back into settings and selected, as the checks below show, so both have
    // to outlive it.
    DirectorySubsystem subsystem(launch, settings, selected, gate, siteSettings.directory(), siteSettings.env(),
                                 siteSettings.codec());
    QObject::connect(&subsystem, &DirectorySubsystem::status, [&](TMessageType, const QString& s) { status << s; });
    QObject::connect(&subsystem, &DirectorySubsystem::settingsReloadRequested, [&] {
        ++settingsReads;
        // The id is set nowhere else, so a selected node 201 proves that the settings were asked
        // for before the default node was chosen. 201 is also not the first server of the site, so
        // picking the first one would not pass.
        settings.selectedServerId = 201;  // the stored id arrives with the settings
    });
    QObject::connect(&subsystem, &DirectorySubsystem::serverInfoCached, [&] { ++cacheWrites; });
    FakeTree tree;
    subsystem.setTreeView(&tree);

    ASSERT_TRUE(subsystem.CheckServerInfo());
    EXPECT_EQ(subsystem.gameType(), QStringLiteral("kv25D"));
    // CheckServerInfo returns before the server list is in. The list arrives through the event
    // loop, and this status line marks its end.
    ASSERT_TRUE(waitUntil([&] { return status.contains(QStringLiteral("服务器列表信息获取完毕")); }));
    EXPECT_EQ(cacheWrites, 1);
    EXPECT_TRUE(settings.cachedServerInfo.contains(QLatin1String("serverGroup")));
    EXPECT_GE(settingsReads, 1);
    EXPECT_FALSE(settings.display.fullScreen);  // the model's options were applied
    ASSERT_NE(tree.selected, directory::IServerTreeView::kNoNode);
    EXPECT_EQ(tree.nodeData(tree.selected)->Srvid(), QStringLiteral("201"));

    // Filling the tree leaves a connect pending; the test takes it and then makes the connect
    // itself.
    ASSERT_TRUE(subsystem.takeConnectPending());
    subsystem.ConnectServer(tree.selected);
    // 7201 is the port of server 201 in the site's list, so the node's data, not just its id,
    // reached the gate.
    EXPECT_TRUE(gate.calls.contains(QStringLiteral("setPort 7201")));
    EXPECT_EQ(subsystem.selectedServer().Address, QStringLiteral("127.0.0.1"));
    EXPECT_EQ(selected.Port, 7201) << "the selection is recorded in the controller's state";
}

// Calls the static function directly, without a server or a tree, to check how each option maps to
// the settings.
TEST(DirectorySubsystem, DisplayOptionsOfTheModel) {
    directory::TServerInfo model;
    common::DisplaySettings settings;
    settings.classicInterface = false;
    model.FFullScreen = true;
    model.FVBlank = false;
    model.FDo3D = false;
    model.FDisplaySize = directory::TDisplaySize::ds800;
    DirectorySubsystem::ApplyDisplayOptions(model, &settings);
    EXPECT_TRUE(settings.fullScreen);
    EXPECT_FALSE(settings.waitVBlank);
    EXPECT_FALSE(settings.accel3D);
    // FClassicsUI was not set above, so this also shows that a fresh model has it on.
    EXPECT_TRUE(settings.classicInterface);
    EXPECT_EQ(settings.gameWidth, 800);
    EXPECT_EQ(settings.gameHeight, 600);

    model.FClassicsUI = false;
    model.FDisplaySize = directory::TDisplaySize::dsNormal;
    // Turned off by hand because the first call switched it on; otherwise the next check could not
    // tell "left alone" from "switched on".
    settings.classicInterface = false;
    DirectorySubsystem::ApplyDisplayOptions(model, &settings);
    EXPECT_FALSE(settings.classicInterface);  // only switched on, never off
    EXPECT_EQ(settings.gameWidth, 800);       // dsNormal leaves the size
}

}  // namespace
}  // namespace oru::core
