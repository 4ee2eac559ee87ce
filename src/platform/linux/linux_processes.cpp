// Processes, scripts and the browser on Linux.
#include "platform/linux/linux_processes.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QUrl>
#include <cerrno>
#include <csignal>

namespace oru::platform {

namespace {

// Splits an Exec line of a desktop entry into its program and the rest, honouring double quotes.
QStringList splitExec(const QString& exec) {
    QStringList parts;
    QString current;
    bool quoted = false;
    // Remembers that quotes were seen, so an empty quoted argument is kept: app "" %u gives three
    // parts, the second one empty.
    bool any = false;
    for (int i = 0; i < exec.size(); ++i) {
        const QChar c = exec.at(i);
        if (c == u'"') {
            quoted = !quoted;
            any = true;
        } else if (c == u'\\' && quoted && i + 1 < exec.size()) {
            // Inside quotes a backslash makes the next character literal, so an escaped quote does
            // not end the argument. Outside quotes the backslash itself is kept.
            current += exec.at(++i);
        } else if (c.isSpace() && !quoted) {
            if (any || !current.isEmpty())
                parts << current;
            current.clear();
            any = false;
        } else {
            current += c;
        }
    }
    // The last part has no space after it to close it. An unclosed quote still yields the text
    // gathered so far.
    if (any || !current.isEmpty())
        parts << current;
    return parts;
}

// The desktop entry that handles http addresses, from the first mimeapps.list that names one.
QString defaultBrowserDesktopEntry() {
    // Configuration folders are searched before application folders, and the user's own folder
    // leads each list, so a personal choice beats the system's.
    QStringList folders = QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation);
    folders += QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation);
    for (const QString& folder : folders) {
        QFile file(folder + QStringLiteral("/mimeapps.list"));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            continue;
        QString group;
        QString added;
        QTextStream in(&file);
        while (!in.atEnd()) {
            const QString line = in.readLine().trimmed();
            if (line.startsWith(u'[')) {
                group = line;
                continue;
            }
            if (!line.startsWith(QStringLiteral("x-scheme-handler/http=")))
                continue;
            // Only the first of several entries counts: "firefox.desktop;chromium.desktop;" gives
            // firefox.desktop.
            const QString entry = line.section(u'=', 1).section(u';', 0, 0).trimmed();
            if (group == QStringLiteral("[Default Applications]") && !entry.isEmpty())
                return entry;
            // An added association is only a fallback within this file. It waits until the whole
            // file is read, as a default may still follow.
            if (group == QStringLiteral("[Added Associations]") && added.isEmpty())
                added = entry;
        }
        if (!added.isEmpty())
            return added;
    }
    return QString();
}

}  // namespace

LinuxProcesses::LinuxProcesses(config::PlatformSettings settings) : m_settings(std::move(settings)) {}

// Settles on an executable path first, then launches it detached, so it outlives the launcher.
// NotFound means nothing was launched because a program or runner is missing or not executable;
// Failed means the launch itself did not work.
StartResult LinuxProcesses::startProcess(const QString& program,
                                         const QStringList& arguments,
                                         const QString& workingFolder,
                                         qint64* processId) {
    QString executable = program;
    QStringList args = arguments;
    if (program.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        if (!QFileInfo::exists(program))
            return StartResult::NotFound;
        QString runner = m_settings.exeRunner;
        if (runner.isEmpty())
            runner = QStandardPaths::findExecutable(QStringLiteral("wine"));
        if (runner.isEmpty())
            return StartResult::NotFound;
        // The program becomes the runner's first argument: /games/a.exe with -w runs as wine
        // /games/a.exe -w.
        args.prepend(program);
        executable = runner;
    }
    // A name that is not absolute is looked up in PATH, not in workingFolder. This covers a
    // configured runner too, which may be a bare name.
    if (!QFileInfo(executable).isAbsolute()) {
        const QString found = QStandardPaths::findExecutable(executable);
        if (found.isEmpty())
            return StartResult::NotFound;
        executable = found;
    } else if (!QFileInfo(executable).isExecutable()) {
        return StartResult::NotFound;
    }
    return QProcess::startDetached(executable, args, workingFolder, processId) ? StartResult::Started
                                                                               : StartResult::Failed;
}

// Runs the script at the lowest priority when nice is installed, else at the normal one. Passing
// it to /bin/sh means it needs no executable bit. The result tells only that the process started,
// not how the script ended.
bool LinuxProcesses::startScript(const QString& path, const QString& workingFolder) {
    const QString nice = QStandardPaths::findExecutable(QStringLiteral("nice"));
    if (!nice.isEmpty())
        return QProcess::startDetached(
            nice, {QStringLiteral("-n"), QStringLiteral("19"), QStringLiteral("/bin/sh"), path}, workingFolder);
    return QProcess::startDetached(QStringLiteral("/bin/sh"), {path}, workingFolder);
}

// Goes from the http handler's entry name to its desktop file and on to that file's Exec line. A
// missing step gives an empty string.
QString LinuxProcesses::browserCommand() const {
    const QString entry = defaultBrowserDesktopEntry();
    if (entry.isEmpty())
        return QString();
    const QString desktopFile =
        QStandardPaths::locate(QStandardPaths::ApplicationsLocation, entry, QStandardPaths::LocateFile);
    if (desktopFile.isEmpty())
        return QString();
    QFile file(desktopFile);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return QString();
    bool inEntry = false;
    QTextStream in(&file);
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        // Other groups, such as desktop actions, have Exec lines of their own, which must not be
        // taken for the main command.
        if (line.startsWith(u'['))
            inEntry = line == QStringLiteral("[Desktop Entry]");
        else if (inEntry && line.startsWith(QStringLiteral("Exec="))) {
            QStringList parts = splitExec(line.mid(5));
            if (parts.isEmpty())
                return QString();
            QString program = parts.takeFirst();
            const QString found = QStandardPaths::findExecutable(program);
            if (!found.isEmpty())
                program = found;
            // Exec=firefox %u becomes "/usr/bin/firefox" %u: the program is quoted for spaces in
            // its path, and field codes stay for the caller. A program not found in PATH keeps its
            // name as written.
            return u'"' + program + u'"' + (parts.isEmpty() ? QString() : u' ' + parts.join(u' '));
        }
    }
    return QString();
}

bool LinuxProcesses::openWithDefaultHandler(const QString& target) {
    // fromUserInput() accepts addresses and absolute paths alike: "example.org" becomes an http
    // address, "/tmp/a.txt" a file URL.
    return QDesktopServices::openUrl(QUrl::fromUserInput(target));
}

bool LinuxProcesses::isProcessRunning(qint64 processId) const {
    // kill() takes zero and negative ids as process groups, so they must not reach it.
    if (processId <= 0)
        return false;
    // Signal 0 only tests for existence. EPERM means the process exists but belongs to another
    // user, so it counts as running.
    if (::kill(static_cast<pid_t>(processId), 0) != 0 && errno != EPERM)
        return false;
    // An ended child that was not reaped yet still answers; its state letter tells.
    QFile stat(QStringLiteral("/proc/%1/stat").arg(processId));
    if (stat.open(QIODevice::ReadOnly)) {
        const QByteArray text = stat.readAll();
        // The process name stands in parentheses and may itself contain ")", so the last one is
        // sought: in "123 (my) app) Z 1" the state letter is two places after it.
        const qsizetype close = text.lastIndexOf(')');
        if (close >= 0 && close + 2 < text.size() && text.at(close + 2) == 'Z')
            return false;
    }
    // Also reached when /proc cannot be read; the answer from kill() then stands.
    return true;
}

}  // namespace oru::platform
