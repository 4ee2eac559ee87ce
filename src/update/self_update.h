// The launcher's self-update: when the server information names a launcher whose MD5 differs from the running one,
// download it, check it against that MD5, and hand it to the replacement script; the caller then ends the launcher.
#pragma once

#include <QObject>
#include <QString>

#include "common/message_type.h"
#include "config/site_settings.h"

namespace oru::directory {
class TServerInfo;
}
namespace oru::platform {
class Files;
class Processes;
}  // namespace oru::platform

namespace oru::update {

class TUpdateTool;

struct SelfUpdateContext {
    QString launcherPath;    // the running launcher's full path
    QString homeFolder;      // its folder, with a trailing separator
    QString rarLibraryFile;  // for an archive download
    qint64 processId = 0;    // the running launcher's process, which the script waits for
};

enum class SelfUpdateOutcome { UpToDate, Replaced, Failed };

class SelfUpdate : public QObject {
    Q_OBJECT
public:
    // files and processes outlive this object.
    SelfUpdate(platform::Files& files,
               platform::Processes& processes,
               config::UpdateSettings settings,
               QObject* parent = nullptr);

    // Replaced: the new launcher is downloaded and checked and its script runs; the launcher must end now.
    SelfUpdateOutcome UpdateMySelf(const directory::TServerInfo& info, const SelfUpdateContext& context);
    // Ends a running download as failed.
    void cancel();

    // Where each downloaded file goes: an archive's files below the home folder by their path in the archive, a
    // plain download to the home folder under the new launcher's name.
    static QStringList Targets(const QStringList& sources,
                               const QString& extractPath,
                               bool archive,
                               const QString& homeFolder,
                               const QString& fileName);

signals:
    void status(oru::TMessageType type, const QString& text);
    void progress(qint64 maximum, qint64 position);

private:
    // True when the running launcher's MD5 differs from the configured one.
    bool needsUpdate(const QString& launcherPath, const QString& expectedMd5) const;
    // Installs nothing: the download and the extraction folder go.
    void discard(TUpdateTool& tool) const;

    platform::Files& m_files;
    platform::Processes& m_processes;
    config::UpdateSettings m_settings;
    TUpdateTool* m_active = nullptr;
};

}  // namespace oru::update
