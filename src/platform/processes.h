// Starting programs, scripts and the user's browser, and watching started processes.
#pragma once

#include <QString>
#include <QStringList>

namespace oru::platform {

enum class StartResult { Started, NotFound, Failed };

class Processes {
public:
    virtual ~Processes() = default;

    // Starts a program detached; a Windows ".exe" goes through the site's exe runner on other systems. processId,
    // when given, receives the started process's id.
    virtual StartResult startProcess(const QString& program,
                                     const QStringList& arguments,
                                     const QString& workingFolder = QString(),
                                     qint64* processId = nullptr) = 0;
    // Starts a script hidden, at idle priority, without inherited handles; the result is not awaited.
    virtual bool startScript(const QString& path, const QString& workingFolder) = 0;
    // True while the process with this id runs (game processes the launcher started).
    virtual bool isProcessRunning(qint64 processId) const = 0;

    // The command the system runs to open web addresses, in the form `"<browser path>" <arguments>`; empty when
    // no browser is registered.
    virtual QString browserCommand() const = 0;
    // Opens an address or file with the system's default handler.
    virtual bool openWithDefaultHandler(const QString& target) = 0;
};

}  // namespace oru::platform
