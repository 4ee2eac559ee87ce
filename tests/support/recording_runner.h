// A stand-in for the runner of Windows programs: a sh script that records its arguments, its working folder and the
// client's environment file, so tests can see exactly how the game client would have been started.
#pragma once

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>
#include <QThread>
#include <optional>

namespace oru::testing {

struct RunnerRecord {
    QStringList arguments;  // what followed the runner on its command line
    QString workingFolder;
    QByteArray environmentFile;  // the env.json found in the working folder (or its StreamingAssets folder)
};

// Writes an executable script at scriptPath that records into outFolder; "done" is written last.
inline bool WriteRecordingRunner(const QString& scriptPath, const QString& outFolder) {
    QFile script(scriptPath);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    const QString quotedOut = QStringLiteral("'%1'").arg(QString(outFolder).replace(u'\'', QStringLiteral("'\\''")));
    script.write(QStringLiteral("#!/bin/sh\n"
                                "out=%1\n"
                                "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$out/argv\"\n"
                                "pwd > \"$out/cwd\"\n"
                                "if [ -f env.json ]; then cp env.json \"$out/env.json\"; fi\n"
                                "if [ -f hyOru3D_Data/StreamingAssets/env.json ]; then\n"
                                "  cp hyOru3D_Data/StreamingAssets/env.json \"$out/env.json\"\n"
                                "fi\n"
                                "echo ok > \"$out/done\"\n")
                     .arg(quotedOut)
                     .toUtf8());
    script.close();
    return script.setPermissions(script.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
}

// Waits (bounded) for the runner's record; std::nullopt when it did not run in time.
inline std::optional<RunnerRecord> WaitForRunnerRecord(const QString& outFolder, int timeoutMs = 10000) {
    const QDeadlineTimer deadline(timeoutMs);
    const QDir out(outFolder);
    while (!QFileInfo::exists(out.filePath(QStringLiteral("done")))) {
        if (deadline.hasExpired())
            return std::nullopt;
        QThread::msleep(20);
    }
    auto read = [&out](const QString& name) {
        QFile file(out.filePath(name));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    };
    RunnerRecord record;
    QString argv = QString::fromUtf8(read(QStringLiteral("argv")));
    if (argv.endsWith(u'\n'))
        argv.chop(1);
    record.arguments = argv.isEmpty() ? QStringList() : argv.split(u'\n');
    record.workingFolder = QString::fromUtf8(read(QStringLiteral("cwd"))).trimmed();
    record.environmentFile = read(QStringLiteral("env.json"));
    return record;
}

}  // namespace oru::testing
