// Command assembly for the game start; the process itself is started by the platform layer.
#include "launch/game_command.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>

namespace oru::launch {

// Assembles what is needed to start a program, without starting it. BuildGameCommand hands the
// encoded record as the one argument to BuildProgramCommand, which runs the executable directly
// or, for a ".exe" name, puts a runner in front of it. The remaining functions word the messages
// for a start that did not happen.
std::optional<GameCommand> BuildGameCommand(const QString& clientFolder,
                                            const QString& executableName,
                                            const QString& encodedRecord,
                                            const QString& exeRunner,
                                            const std::function<QString(const QString&)>& findProgram) {
    return BuildProgramCommand(clientFolder, executableName, {encodedRecord}, exeRunner, findProgram);
}

std::optional<GameCommand> BuildProgramCommand(const QString& folder,
                                               const QString& executableName,
                                               const QStringList& arguments,
                                               const QString& exeRunner,
                                               const std::function<QString(const QString&)>& findProgram) {
    // Made absolute because the program is given a working folder of its own, from which a
    // relative path could lead elsewhere.
    const QString executable = QDir::toNativeSeparators(QFileInfo(folder + executableName).absoluteFilePath());
    GameCommand command;
    command.workingFolder = folder;
    if (!executableName.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        command.program = executable;
        command.arguments = arguments;
        return command;
    }
    // Quoted words stay together, and an empty or blank setting yields no words, which leads to
    // the search for wine.
    QStringList runner = QProcess::splitCommand(exeRunner);
    if (runner.isEmpty()) {
        // An empty std::function throws when called, so a caller that passes none is treated as if
        // wine were not found.
        const QString wine = findProgram ? findProgram(QStringLiteral("wine")) : QString();
        if (wine.isEmpty())
            return std::nullopt;
        runner = {wine};
    }
    // Must come before the next line, which uses what is left in runner as the runner's own
    // arguments. With "env A=1 wine" the program is "env" and the arguments are "A=1", "wine", the
    // executable, then the caller's arguments.
    command.program = runner.takeFirst();
    command.arguments = runner + QStringList{executable} + arguments;
    return command;
}

QString MissingClientText(const QString& executableName) {
    return QStringLiteral("客户端文件“%1”不存在，无法启动游戏").arg(executableName);
}

QString StartFailedText(int errorCode) {
    return QStringLiteral("游戏启动失败.Error:%1").arg(errorCode);
}

}  // namespace oru::launch
