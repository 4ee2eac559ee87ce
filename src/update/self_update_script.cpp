// The launcher's replacement script.
#include "update/self_update_script.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/files.h"
#include "platform/processes.h"

namespace oru::update {

namespace {

QString withSlash(const QString& folder) {
    return folder.endsWith(u'/') ? folder : folder + u'/';
}

}  // namespace

QString ShellQuoted(const QString& text) {
    QString out = text;
    out.replace(u'\'', QStringLiteral("'\\''"));
    return u'\'' + out + u'\'';
}

QStringList SelfUpdateScript::lines() const {
    // Every file replaced is kept as "<name>.old" first: the launcher itself, and each target.
    QStringList kept;
    for (const QString& path : QStringList{exe, old} + targets) {
        if (!path.isEmpty() && !kept.contains(path))
            kept << path;
    }
    const auto q = [](const QString& path) { return ShellQuoted(path); };
    const auto qOld = [](const QString& path) { return ShellQuoted(path + QStringLiteral(".old")); };

    QStringList l;
    l << QStringLiteral("# Replaces the launcher once process %1 has ended, then starts the new one.").arg(processId);
    l << QStringLiteral("restore() {");
    // A copy that is a hard link of a file never replaced is the same file: renaming it over that would do nothing.
    for (const QString& path : kept)
        l << QStringLiteral("    if [ -e %1 ]; then if [ %1 -ef %2 ]; then rm -f %1; else mv -f %1 %2; fi; fi")
                 .arg(qOld(path), q(path));
    l << QStringLiteral("    :") << QStringLiteral("}");
    l << QStringLiteral("forget() {");
    for (const QString& path : kept)
        l << QStringLiteral("    rm -f %1").arg(qOld(path));
    l << QStringLiteral("    :") << QStringLiteral("}");
    l << QStringLiteral("cleanup() {");
    for (const QString& path : sources)
        l << QStringLiteral("    rm -f %1").arg(q(path));
    if (!extractFolder.isEmpty() && withSlash(QDir::cleanPath(extractFolder)) != withSlash(QDir::cleanPath(tempFolder)))
        l << QStringLiteral("    rm -rf %1").arg(q(extractFolder));
    l << QStringLiteral("    :") << QStringLiteral("}");
    l << QStringLiteral("fail() {") << QStringLiteral("    restore") << QStringLiteral("    cleanup")
      << QStringLiteral("    rm -f \"$0\"") << QStringLiteral("    exit 1") << QStringLiteral("}");

    // Wait for the old launcher to end, for at most ten minutes ("kill -0 0" would mean the whole group).
    if (processId > 0) {
        l << QStringLiteral("tries=0");
        l << QStringLiteral("while kill -0 %1 2>/dev/null; do").arg(processId);
        l << QStringLiteral("    tries=$((tries + 1))");
        l << QStringLiteral("    if [ \"$tries\" -gt 3000 ]; then fail; fi");
        l << QStringLiteral("    sleep 0.2 2>/dev/null || sleep 1");
        l << QStringLiteral("done");
    }

    // A file that is replaced keeps its place until the new one is renamed over it, so a kill at any moment leaves
    // the old or the new file there, never none; its copy is a hard link where the file system has them. A file
    // that only goes (the old launcher under a name the new one does not have) is moved away.
    for (const QString& path : kept) {
        if (targets.contains(path))
            l << QStringLiteral("if [ -e %1 ]; then { ln -f %1 %2 2>/dev/null || cp -pf %1 %2; } || fail; fi")
                     .arg(q(path), qOld(path));
        else
            l << QStringLiteral("if [ -e %1 ]; then mv -f %1 %2 || fail; fi").arg(q(path), qOld(path));
    }
    // Each file goes in by rename from a ".part" name beside its target, so a target is never half written.
    for (qsizetype i = 0; i < sources.size() && i < targets.size(); ++i) {
        const QString part = ShellQuoted(targets.at(i) + QStringLiteral(".part"));
        l << QStringLiteral("mkdir -p %1 || fail").arg(q(QFileInfo(targets.at(i)).absolutePath()));
        l << QStringLiteral("mv -f %1 %2 && mv -f %2 %3 || fail").arg(q(sources.at(i)), part, q(targets.at(i)));
    }
    l << QStringLiteral("cleanup");

    // The old files go only once the new launcher has started; an exec failure (126, 127) puts them back.
    l << QStringLiteral("if [ -f %1 ] && [ -x %1 ]; then").arg(q(newLauncher));
    l << QStringLiteral("    %1 &").arg(q(newLauncher));
    l << QStringLiteral("    child=$!");
    l << QStringLiteral("    sleep 1");
    l << QStringLiteral("    if ! kill -0 \"$child\" 2>/dev/null; then");
    l << QStringLiteral("        wait \"$child\"");
    l << QStringLiteral("        status=$?");
    l << QStringLiteral("        if [ \"$status\" -eq 126 ] || [ \"$status\" -eq 127 ]; then fail; fi");
    l << QStringLiteral("    fi");
    l << QStringLiteral("    forget");
    l << QStringLiteral("else");
    l << QStringLiteral("    fail");
    l << QStringLiteral("fi");
    l << QStringLiteral("rm -f \"$0\"");
    return l;
}

void RemoveInterruptedReplacement(const QString& launcherPath) {
    for (const QString& suffix : {QStringLiteral(".old"), QStringLiteral(".part")}) {
        const QFileInfo left(launcherPath + suffix);
        if (left.isFile() && !left.isSymLink())
            QFile::remove(left.filePath());
    }
}

bool WriteSelfUpdateBatch(platform::Files& files,
                          platform::Processes& processes,
                          const SelfUpdateScript& script,
                          const QString& workingFolder,
                          QString* scriptPath) {
    const QString path = files.tempPath() + files.newGuidText() + files.scriptSuffix();
    if (scriptPath)
        *scriptPath = path;
    if (!files.writeScript(path, script.lines()))
        return false;
    return processes.startScript(path, workingFolder);
}

}  // namespace oru::update
