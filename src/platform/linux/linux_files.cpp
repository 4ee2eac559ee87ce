// Files, scripts, temporary names and desktop shortcuts on Linux.
#include "platform/linux/linux_files.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

#include "common/system_text.h"

namespace oru::platform {

namespace {

// A desktop entry string value: backslash and control characters escaped.
QString escapeValue(const QString& value) {
    QString out;
    for (const QChar c : value) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else
            out += c;
    }
    return out;
}

// One argument of an Exec line: double-quoted with its reserved characters escaped, '%' doubled. The string
// escaping of escapeValue() applies on top of this.
QString quoteExecArgument(const QString& argument) {
    QString quoted = QStringLiteral("\"");
    for (const QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            quoted += u'\\';
        quoted += c;
    }
    quoted += u'"';
    return quoted.replace(u'%', QStringLiteral("%%"));
}

// The desktop entry that starts target, named and described by title, with target's folder as working folder. The
// icon is the target's own, as on Windows; shells that find none in it show their generic one.
QByteArray desktopEntry(const QString& target, const QString& title) {
    const QString lines[] = {
        QStringLiteral("[Desktop Entry]"),
        QStringLiteral("Type=Application"),
        QStringLiteral("Name=") + escapeValue(title),
        QStringLiteral("Comment=") + escapeValue(title),
        QStringLiteral("Exec=") + escapeValue(quoteExecArgument(target)),
        QStringLiteral("Path=") + escapeValue(QFileInfo(target).absolutePath()),
        QStringLiteral("Icon=") + escapeValue(target),
        QStringLiteral("Terminal=false"),
    };
    QByteArray text;
    for (const QString& line : lines)
        text += line.toUtf8() + '\n';
    return text;
}

}  // namespace

QString LinuxFiles::systemFolder() const {
    return QString();
}

bool LinuxFiles::isFixedDrive(const QString&) const {
    return false;
}

bool LinuxFiles::makePath(const QString& folder) {
    return QDir().mkpath(folder);
}

bool LinuxFiles::copyFile(const QString& from, const QString& to) {
    const QString part = to + QStringLiteral(".part");
    QFile::remove(part);
    if (!QFile::copy(from, part))
        return false;
    QFile::remove(to);
    if (!QFile::rename(part, to)) {
        QFile::remove(part);
        return false;
    }
    return true;
}

bool LinuxFiles::writeScript(const QString& path, const QStringList& lines) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    QByteArray text = "#!/bin/sh\n";
    for (const QString& line : lines)
        text += line.toLocal8Bit() + '\n';
    file.write(text);
    if (!file.commit())
        return false;
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner | QFileDevice::ReadOwner);
    return true;
}

QString LinuxFiles::scriptSuffix() const {
    return QStringLiteral(".sh");
}

QString LinuxFiles::tempPath() const {
    QString path = QDir::tempPath();
    if (!path.endsWith(u'/'))
        path += u'/';
    return path;
}

QString LinuxFiles::newGuidText() {
    return common::NewGuidText();
}

void LinuxFiles::notifyAssociationsChanged() {
    // Desktop entries are read afresh by the shells; there is no cache to notify.
}

QString LinuxFiles::desktopFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

bool LinuxFiles::CreateDesktopShortcut(const QString& target, const QString& title) {
    if (title.isEmpty() || title.contains(u'/') || title == QLatin1String(".") || title == QLatin1String(".."))
        return false;
    const QString desktop = desktopFolder();
    if (desktop.isEmpty() || !QFileInfo(desktop).isDir())
        return false;
    const QString path = QDir(desktop).filePath(title + QStringLiteral(".desktop"));
    if (QFileInfo::exists(path))
        return true;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(desktopEntry(target, title));
    if (!file.commit())
        return false;
    // Desktop shells start only entries that are marked executable.
    QFile::setPermissions(path, QFile::permissions(path) | QFileDevice::ExeOwner);
    return true;
}

}  // namespace oru::platform
