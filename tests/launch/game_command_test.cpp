// How the game client is started: through the runner for a Windows client, as argv, in the client folder.
#include <gtest/gtest.h>

#include "launch/game_command.h"

using namespace oru::launch;

namespace {

TEST(LaunchGameCommand, RunnerWordsThenExecutableThenRecord) {
    const QString folder = QStringLiteral("/games/Game Client 一/");
    // These two functions take the place of the PATH search, so the result does not depend on what
    // is installed on the machine that runs the tests.
    const auto wineOnPath = [](const QString& name) {
        return name == u"wine" ? QStringLiteral("/usr/bin/wine") : QString();
    };
    const auto nothingOnPath = [](const QString&) { return QString(); };
    struct Case {
        const char* name;
        QString executable;
        QString runner;
        std::function<QString(const QString&)> find;
        std::optional<QStringList> argv;  // program first; none: no way to start
    };
    // A configured runner is split into words, with a quoted part kept as one argument, and it
    // goes before the executable. Without one, wine is looked up. The .exe ending decides in any
    // case whether a runner is needed; the file called game has no such ending, so its configured
    // runner is ignored.
    const Case cases[] = {
        {"configured runner with words", QStringLiteral("Game.exe"), QStringLiteral("/opt/run \"with blank\" -x"),
         nothingOnPath, QStringList{"/opt/run", "with blank", "-x", "/games/Game Client 一/Game.exe", "REC=="}},
        {"wine found on PATH", QStringLiteral("hyOru3D.exe"), QString(), wineOnPath,
         QStringList{"/usr/bin/wine", "/games/Game Client 一/hyOru3D.exe", "REC=="}},
        {"no runner and no wine", QStringLiteral("Game.exe"), QString(), nothingOnPath, std::nullopt},
        {"upper-case extension", QStringLiteral("GAME.EXE"), QString(), wineOnPath,
         QStringList{"/usr/bin/wine", "/games/Game Client 一/GAME.EXE", "REC=="}},
        {"native client started directly", QStringLiteral("game"), QStringLiteral("wine"), nothingOnPath,
         QStringList{"/games/Game Client 一/game", "REC=="}},
    };
    for (const Case& c : cases) {
        const auto command = BuildGameCommand(folder, c.executable, QStringLiteral("REC=="), c.runner, c.find);
        // Once this holds, both sides have a command or neither has, so the expected list can be
        // read below.
        ASSERT_EQ(command.has_value(), c.argv.has_value()) << c.name;
        if (!command)
            continue;
        EXPECT_EQ(QStringList{command->program} + command->arguments, *c.argv) << c.name;
        // The working folder is the client folder itself, with its closing slash.
        EXPECT_EQ(command->workingFolder, folder) << c.name;
    }
}

TEST(LaunchGameCommand, StatusTexts) {
    EXPECT_EQ(MissingClientText(QStringLiteral("Game.exe")),
              QStringLiteral("客户端文件“Game.exe”不存在，无法启动游戏"));
    // The code for a missing runner appears as 2 at the end of the text.
    EXPECT_EQ(StartFailedText(kNoRunnerErrorCode), QStringLiteral("游戏启动失败.Error:2"));
}

}  // namespace
