// File name repair after unpacking, over plain files and their version descriptions.
#include "update/modify_exe_file_name.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include "common/ansi.h"
#include "launch/client_folder.h"
#include "platform/version_resources.h"

namespace oru::update {
namespace {

bool hasExeSuffix(const QString& name) {
    return name.endsWith(QLatin1String(".exe"), Qt::CaseInsensitive);
}

}  // namespace

// Undoes one wrong decoding: the name goes back to its ANSI bytes, which are then read as UTF-8. A
// plain ASCII name such as "Game.exe" comes out unchanged, which the caller takes as no repair.
QString RepairedFileName(const QString& name) {
    bool encoded = false;
    const QByteArray ansi = common::toAnsi(name, &encoded);
    if (!encoded)
        return name;
    QStringDecoder decoder(QStringDecoder::Utf8);
    const QString repaired = decoder(ansi);
    // A proper name rarely reads as valid UTF-8 in its ANSI form; one that does not is left as it is.
    if (decoder.hasError() || repaired.isEmpty() || repaired.contains(u'/') || repaired.contains(QChar(u'\0')))
        return name;
    return repaired;
}

void ModifyExeFileName(const QString& folder, const QString& appName) {
    QDir dir(folder);
    dir.setFilter(QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    dir.setSorting(QDir::Name);
    QStringList files;
    for (const QFileInfo& info : dir.entryInfoList()) {
        if (info.isSymLink())
            continue;
        const QString name = info.fileName();
        // The test for an empty appName matters because contains() is true for an empty string,
        // which would skip every .exe file.
        if (hasExeSuffix(name) && !appName.isEmpty() && name.contains(appName))
            continue;
        files.append(name);
    }
    const QString launcher = QString::fromUtf8(launch::kLauncherDescription);
    const QString module = QString::fromLatin1(launch::kGameModuleDescription);
    for (const QString& name : files) {
        const QString path = folder + name;
        // The list was taken before the first rename, so a listed name may be gone by now.
        if (!QFileInfo::exists(path))
            continue;
        const QString description = platform::GetFileDescription(path);
        if (description == launcher)
            continue;
        QString current = name;
        const QString repaired = RepairedFileName(name);
        // current changes only when the rename succeeded, so the step below works with the name
        // that is really on disk.
        if (repaired != name && !QFileInfo::exists(folder + repaired) && QFile::rename(path, folder + repaired))
            current = repaired;
        const QString game = QStringLiteral("Game.exe");
        // The description was read before the repair and still belongs to the same file. With two
        // matching modules, the first in name order becomes "Game.exe" and the other keeps its
        // name.
        if (hasExeSuffix(current) && description == module && current != game && !QFileInfo::exists(folder + game))
            QFile::rename(folder + current, folder + game);
    }
}

}  // namespace oru::update
