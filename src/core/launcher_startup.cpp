// Single instance, relocation off the system drive and the colour depth check.
#include "core/launcher_startup.h"

#include <QFileInfo>

#include "platform/platform.h"

namespace oru::core {

namespace {

// "C:" for "C:\dir\file" and "c:/dir"; empty where the path has no drive letter.
QString driveOf(const QString& path) {
    // Tests the length first, so an empty or one-character path never reaches at(1). A path such
    // as "/home/x" fails on its second character.
    if (path.size() >= 2 && path.at(1) == u':' && path.at(0).isLetter())
        return path.left(2);
    return QString();
}

QString fileNameOf(const QString& path) {
    // Accepts both separators, even mixed: "C:\a/b.exe" gives "b.exe". With neither, both searches
    // return -1 and the whole path is kept.
    const qsizetype slash = std::max(path.lastIndexOf(u'/'), path.lastIndexOf(u'\\'));
    return path.mid(slash + 1);
}

}  // namespace

bool EnsureSingleInstance(platform::Platform& platform, const QString& title) {
    if (platform.acquireInstance(title))
        return true;
    platform.activateRunningLaunchers();
    return false;
}

QStringList RelaunchScriptLines(const QString& oldPath, const QString& newPath, const QString& tempPath) {
    QStringList lines;
    const QString quotedOld = u'"' + oldPath + u'"';
    // An empty tempPath is contained in every path, so it also leaves the delete loop out.
    if (!oldPath.contains(tempPath)) {
        // Windows refuses to delete a running program, so the script repeats the delete until the
        // old launcher has ended.
        lines << QStringLiteral(":DelMySelf") << QStringLiteral("del ") + quotedOld
              << QStringLiteral("if exist ") + quotedOld + QStringLiteral(" goto DelMySelf");
    }
    lines << u'"' + newPath + u'"';
    return lines;
}

bool RelocateOffSystemDrive(platform::Platform& platform, const QString& launcherPath) {
    const QString systemFolder = platform.systemFolder();
    if (systemFolder.isEmpty())
        return false;
    // "C:\Windows" gives "C:"; both sides are lowered before the comparison, so "c:/dir" matches
    // as well.
    const QString systemDrive = systemFolder.left(1) + u':';
    if (systemDrive.toLower() != driveOf(launcherPath).toLower())
        return false;

    QString root;
    for (char16_t letter = u'C'; letter <= u'Z'; ++letter) {
        // The system drive is usually a fixed drive too, and without this skip it could be picked
        // as the target.
        if (QChar(letter) == systemFolder.at(0))
            continue;
        const QString candidate = QChar(letter) + QStringLiteral(":/");
        if (platform.isFixedDrive(candidate)) {
            root = candidate;
            break;
        }
    }
    if (root.isEmpty())
        return false;

    const QString folder = root + QStringLiteral("Raru2/");
    platform.makePath(folder);
    const QString copy = folder + fileNameOf(launcherPath);
    // The copy has to succeed before the script is written, because the script deletes the
    // original.
    if (!platform.copyFile(launcherPath, copy))
        return false;

    const QString tempPath = platform.tempPath();
    const QString script = tempPath + platform.newGuidText() + platform.scriptSuffix();
    platform.writeScript(script, RelaunchScriptLines(launcherPath, copy, tempPath));
    platform.startScript(script, folder);  // a failure to start is ignored: the launcher ends either way
    platform.notifyAssociationsChanged();
    return true;
}

std::optional<QString> CheckColourDepth(platform::Platform& platform) {
    const int depth = platform.colourDepth();
    // A depth of 0 is accepted like 32 and triggers no switch.
    if (depth == 0 || depth == 32)
        return std::nullopt;
    const int result = platform.setColourDepth(32);
    // Here 0 means the switch worked; any other value is appended to the message as the reason.
    if (result == 0)
        return std::nullopt;
    return QStringLiteral(
               "由于您的显示器颜色位数被非法篡改,且尝试修正失败,游戏无法开启\r\n请您手动修改颜色位数为32位真彩色!"
               "\r\n错误原因:") +
           QString::number(result);
}

}  // namespace oru::core
