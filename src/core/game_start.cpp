// The game start.
#include "core/game_start.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "core/launcher_state.h"
#include "directory/server_info.h"
#include "launch/client_type.h"
#include "launch/desktop_shortcut.h"
#include "launch/game_command.h"
#include "launch/game_environment.h"
#include "launch/game_start_record.h"
#include "launch/launch_log.h"

namespace oru::core {

namespace {

// Linux gives no system code for a program that could not be started; this stands for any such failure.
constexpr int kStartFailedErrorCode = 1;

// The name, address, key and port come from the server recorded in the state, the folder, client
// type and flags from info, so both have to describe the same server.
launch::GameStartValues recordValues(const LauncherState& state, const directory::TServerInfo& info) {
    const common::DisplaySettings& display = state.settings.display;
    launch::GameStartValues values;
    values.serverName = state.server.DisplayName;
    values.serverAddress = state.server.Address;
    values.serverKey = state.server.Key;
    values.resFolder = info.ResFolder();
    values.port = state.server.Port;
    values.fullScreen = display.fullScreen;
    values.waitVerticalBlank = display.waitVBlank;
    values.acceleration3D = display.accel3D;
    values.enabledMini = info.FEnabledMini ? 1 : 0;
    values.width = display.gameWidth;
    values.height = display.gameHeight;
    // Either side can force the classic look: the new interface is used only when neither the
    // player's display setting nor the server's flag asks for the classic one.
    values.newInterface = !display.classicInterface && !info.FClassicsUI;
    values.clientType = info.FClientType;
    values.autoClientType = info.FAutoClientType ? 1 : 0;
    values.assistantKind = info.FAssistantKind;
    return values;
}

// Copies the sign-in fields by value. StartGame has to call this before it clears the session's
// user id, or the environment file would carry an empty one.
launch::EnvironmentLogin environmentLogin(const account::AccountSession& session) {
    launch::EnvironmentLogin login;
    login.user_name = session.user_name;
    login.small_user_name = session.small_user_name;
    login.user_id = session.user_id;
    login.original_user_id = session.original_user_id;
    login.token = session.token;
    login.small_id = session.small_id;
    login.ext_uid = session.ext_uid;
    login.uid = session.uid;
    login.ext_token = session.ext_token;
    return login;
}

}  // namespace

GameStart::GameStart(platform::Platform& platform,
                     config::CodecPasswords codec,
                     config::EnvSettings env,
                     config::PlatformSettings platformSettings,
                     QObject* parent)
    : IGameLauncher(parent),
      m_platform(platform),
      m_codec(std::move(codec)),
      m_env(std::move(env)),
      m_platformSettings(std::move(platformSettings)) {}

// The refusals come first and leave the state untouched. Only then are the record encoded, the
// environment file written, the user id cleared and the process started. Each early return carries
// an error and a process id of 0, so started() is false.
StartResult GameStart::StartGame(LauncherState& state, const directory::TServerInfo& info, int runningClients) {
    const LaunchContext& launch = state.launch;
    StartResult result;
    // An id of 0 means no server has been chosen yet, which is also the default in the settings.
    if (state.settings.selectedServerId == 0) {
        result.error = QStringLiteral("请先选择游戏区！");
        result.messageBox = true;
        return result;
    }
    // The client folder already ends with a separator, so the file name is simply appended.
    const QString executable = launch::ClientExecutableName(launch.clientType);
    if (!QFileInfo::exists(launch.clientFolder + executable)) {
        result.error = launch::MissingClientText(executable);
        return result;
    }
    // The limit counts the client about to start: with FMaxClient 2, one running client still
    // allows a second, and two running clients are refused.
    if (runningClients >= info.FMaxClient) {
        result.error = QStringLiteral("不可打开更多的客户端！");
        result.messageBox = true;
        return result;
    }

    // The encoded text of this record is handed to the command below; the sign-in travels
    // separately, through the environment file.
    const QByteArray record = launch::BuildGameStartRecord(recordValues(state, info));
    const QString encoded = launch::EncodeGameStartRecord(record, m_codec.launchPassword);
    const launch::EnvironmentKeys keys{m_env.envMarker.toLatin1(), m_env.envKey.toLatin1()};
    // A failed write is only logged and the start goes on. The call reads the session, so it has
    // to stay ahead of the clearing below.
    if (!launch::WriteGameEnvironment(launch.clientFolder, launch.clientType, launch.record,
                                      environmentLogin(state.session), state.settings.resolutionText,
                                      state.settings.selectedServerId, keys))
        qCWarning(lcLaunch) << "environment file not written in" << launch.clientFolder;
    // From here on a new start asks for a new sign-in, whether or not the process comes up.
    state.session.user_id.clear();

    // The lookup for a runner is passed in as a function; findExecutable searches the PATH and
    // returns an empty string when it finds nothing.
    const std::optional<launch::GameCommand> command =
        launch::BuildGameCommand(launch.clientFolder, executable, encoded, m_platformSettings.exeRunner,
                                 [](const QString& name) { return QStandardPaths::findExecutable(name); });
    // No command could be built, which is reported with the same code as a program that is not
    // found at the start.
    if (!command) {
        result.error = launch::StartFailedText(launch::kNoRunnerErrorCode);
        return result;
    }
    qint64 processId = 0;
    // The process id reaches the result only in the Started case; the other two outcomes leave it
    // at 0 and fill in the error text.
    switch (m_platform.startProcess(command->program, command->arguments, command->workingFolder, &processId)) {
        case platform::StartResult::Started:
            qCInfo(lcLaunch) << "game client started, process" << processId;
            result.processId = processId;
            break;
        case platform::StartResult::NotFound:
            result.error = launch::StartFailedText(launch::kNoRunnerErrorCode);
            break;
        case platform::StartResult::Failed:
            result.error = launch::StartFailedText(kStartFailedErrorCode);
            break;
    }
    return result;
}

void GameStart::CreateDesktopShortcut(const QString& target, const QString& title) {
    m_platform.CreateDesktopShortcut(target, title);
}

}  // namespace oru::core
