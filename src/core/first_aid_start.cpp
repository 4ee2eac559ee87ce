// The first-aid tool's start.
#include "core/first_aid_start.h"

#include <QFileInfo>
#include <QStandardPaths>

#include "launch/first_aid.h"
#include "launch/game_command.h"
#include "platform/platform.h"

namespace oru::core {

namespace {
// Linux gives no system code for a program that could not be started; these stand for the two kinds of failure.
constexpr int kNotFoundErrorCode = 2;
constexpr int kStartFailedErrorCode = 1;
}  // namespace

// The search calls the lambda for each match; the lambda builds a command, starts it and notes a
// failure in the captured text, which is returned once the search ends.
QString FindAndStart360(platform::Platform& platform, const QString& exeRunner, const QString& launcherFolder, bool is64) {
    QString failure;
    launch::SearchFirstAidTool(
        launcherFolder + launch::FirstAidFolderName(is64), [&](const QString& program, const QString& folder) {
            const std::optional<launch::GameCommand> command = launch::BuildProgramCommand(
                folder + u'/', QFileInfo(program).fileName(), {QStringLiteral("/autoapp"), QStringLiteral("/strict")},
                exeRunner, [](const QString& name) { return QStandardPaths::findExecutable(name); });
            // Preset to cover two cases: no command could be built, or the platform answers
            // NotFound.
            int code = kNotFoundErrorCode;
            if (command) {
                switch (platform.startProcess(command->program, command->arguments, command->workingFolder)) {
                    case platform::StartResult::Started:
                        // Leaves only the lambda, so a failure noted for an earlier match survives
                        // a later success.
                        return;
                    case platform::StartResult::NotFound:
                        break;
                    case platform::StartResult::Failed:
                        code = kStartFailedErrorCode;
                        break;
                }
            }
            // The first failure wins: if one match gives code 2 and the next code 1, the text for
            // 2 is returned.
            if (failure.isEmpty())
                failure = launch::FirstAidFailedText(code);
        });
    return failure;
}

}  // namespace oru::core
