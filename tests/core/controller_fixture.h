// The controller tests' fixture: a launcher file packed by our own packer, a fake platform and machine, and the
// launcher's own subsystems with some swapped for fakes.
#pragma once

#include <gtest/gtest.h>

#include <QProcess>
#include <QTemporaryDir>
#include <functional>
#include <memory>

#include "core/tu_client_app.h"
#include "platform/fake/fake_machine_facts.h"
#include "platform/fake/fake_platform.h"
#include "support/launcher_subsystems.h"
#include "support/test_files.h"

namespace oru::testing {

class ControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        platform.temp = dir.path() + QStringLiteral("/");
        launcher = pack(QStringLiteral("测试服"));
        ASSERT_FALSE(launcher.isEmpty());
    }

    // A launcher file made by our own packer: any image, the record carries the title and names.
    QString pack(const QString& title) {
        const QString image = dir.filePath(QStringLiteral("image.bin"));
        writeAll(image, "launcher image");
        const QString config = dir.filePath(QStringLiteral("record.json"));
        writeAll(config,
                 QStringLiteral("{\"sTitle\": \"%1\", \"sAppName\": \"Oru\", \"nGMChannel\": 3}").arg(title).toUtf8());
        const QString out = dir.filePath(title + QStringLiteral(".launcher"));
        const int status = QProcess::execute(QStringLiteral(ORU_BIN_DIR "/oru-pack"),
                                             {QStringLiteral("build"), QStringLiteral("--image"), image,
                                              QStringLiteral("--config"), config, QStringLiteral("-o"), out});
        return status == 0 ? out : QString();
    }

    // The launcher's own subsystems; `adjust` swaps some for fakes before the controller takes them.
    std::unique_ptr<core::TuClientApp> makeController(const std::function<void(core::Subsystems&)>& adjust = {},
                                                      std::unique_ptr<gatelink::GateLink> gate = nullptr) {
        return makeControllerFor(launcher, adjust, std::move(gate));
    }
    std::unique_ptr<core::TuClientApp> makeControllerFor(const QString& path,
                                                         const std::function<void(core::Subsystems&)>& adjust = {},
                                                         std::unique_ptr<gatelink::GateLink> gate = nullptr) {
        auto state = std::make_unique<core::LauncherState>();
        state->launch = core::LaunchContext::forLauncher(path);
        core::Subsystems subsystems = launcherSubsystems(*state, std::move(gate));
        if (adjust)
            adjust(subsystems);
        core::TuClientApp::Environment environment{&platform, [this] { ++quitRequests; }, siteSettings, &machine};
        return std::make_unique<core::TuClientApp>(std::move(environment), std::move(state), std::move(subsystems));
    }

    QString iniPath() const { return dir.filePath(QStringLiteral("测试服.ini")); }

    QTemporaryDir dir;
    platform::FakePlatform platform;
    platform::FakeMachineFacts machine;
    config::SiteSettings siteSettings = config::SiteSettings::defaults();
    QString launcher;
    int quitRequests = 0;
};

}  // namespace oru::testing
