// Desktop entry quoting: Exec arguments are quoted for the launcher's argv rules, then every value is escaped as a
// desktop entry string.
#include "launch/desktop_shortcut.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace oru::launch {

namespace {

// The general string escapes of a desktop entry value.
QString escapeValue(const QString& text) {
    QString out;
    for (QChar c : text) {
        if (c == u'\\')
            out += QStringLiteral("\\\\");
        else if (c == u'\n')
            out += QStringLiteral("\\n");
        else if (c == u'\t')
            out += QStringLiteral("\\t");
        else if (c == u'\r')
            out += QStringLiteral("\\r");
        else
            out += c;
    }
    return out;
}

// One Exec argument: always quoted, with the characters that are special inside quotes escaped, and '%' doubled
// so it is not read as a field code.
QString execArgument(const QString& argument) {
    QString out(u'"');
    for (QChar c : argument) {
        if (c == u'"' || c == u'`' || c == u'$' || c == u'\\')
            out += u'\\';
        if (c == u'%')
            out += u'%';
        out += c;
    }
    return out + u'"';
}

}  // namespace

QString DesktopEntryText(const QString& target, const QString& title, const QString& icon) {
    QString text = QStringLiteral("[Desktop Entry]\nType=Application\n");
    text += QStringLiteral("Name=") + escapeValue(title) + u'\n';
    text += QStringLiteral("Exec=") + escapeValue(execArgument(target)) + u'\n';
    text += QStringLiteral("Path=") + escapeValue(QFileInfo(target).absolutePath()) + u'\n';
    if (!icon.isEmpty())
        text += QStringLiteral("Icon=") + escapeValue(icon) + u'\n';
    text += QStringLiteral("Terminal=false\n");
    return text;
}

bool CreateDesktopShortcut(const QString& desktopFolder,
                           const QString& target,
                           const QString& title,
                           const QString& icon) {
    const QString path = QDir(desktopFolder).filePath(title + QStringLiteral(".desktop"));
    if (desktopFolder.isEmpty() || QFileInfo::exists(path))
        return false;
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = DesktopEntryText(target, title, icon).toUtf8();
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    // Desktop shells start only entries marked executable.
    file.setPermissions(file.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    return file.commit();
}

}  // namespace oru::launch
