// The game client the installer journeys offer: a full package and a patch under oru-devserver's files/, the mod
// list pointing the installer at them, and what the client folder must hold once both are in.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <utility>

#include "workspace.h"

namespace oru::e2e {

class ClientPackage {
public:
    // A full package of the client ("Game.exe", a library, a launcher file and `dataFiles` incompressible data files
    // of `dataBytes` each) and a patch that replaces the first data file and adds one; `fileFaults` are the lines of
    // options.ini's [files] section. Failures are test failures.
    void offer(const Workspace& ws, const QByteArray& fileFaults, int dataFiles, qsizetype dataBytes);

    static QString folder(const Workspace& ws) { return ws.path(QStringLiteral("GameClient1/")); }
    // The version file is written last, once both packages are in place.
    static bool installed(const Workspace& ws);

    // Every file of the client once both packages are in, with its bytes.
    const QList<std::pair<QByteArray, QByteArray>>& files() const { return m_files; }
    // The bytes the patch replaces, as the full package has them.
    const std::pair<QByteArray, QByteArray>& unpatched() const { return m_unpatched; }
    // Every name the finished client folder holds: the files, their folders, the packages, the version file and the
    // launcher's copy.
    QStringList wholeTree() const;

private:
    QList<std::pair<QByteArray, QByteArray>> m_files;
    std::pair<QByteArray, QByteArray> m_unpatched;
};

}  // namespace oru::e2e
