// The program, arguments and working folder that start the game client; a Windows client goes through a runner.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace oru::launch {

struct GameCommand {
    QString program;
    QStringList arguments;  // argv, not a command-line string: folders with blanks need no quoting
    QString workingFolder;
};

// The error code reported when a ".exe" client has no runner to start it (the system's "file not found").
inline constexpr int kNoRunnerErrorCode = 2;

// For an executable whose name ends in ".exe": the runner's words (exeRunner, split like a shell would; without it
// "wine" when findProgram finds it), then the executable's absolute path, then the encoded record. Any other
// executable is started directly with the encoded record. std::nullopt: a ".exe" client and no runner.
std::optional<GameCommand> BuildGameCommand(const QString& clientFolder,
                                            const QString& executableName,
                                            const QString& encodedRecord,
                                            const QString& exeRunner,
                                            const std::function<QString(const QString&)>& findProgram);

// The same for any program of a client or tool folder, with its own arguments after the executable.
std::optional<GameCommand> BuildProgramCommand(const QString& folder,
                                               const QString& executableName,
                                               const QStringList& arguments,
                                               const QString& exeRunner,
                                               const std::function<QString(const QString&)>& findProgram);

// The status texts of a refused or failed start.
QString MissingClientText(const QString& executableName);
QString StartFailedText(int errorCode);

}  // namespace oru::launch
