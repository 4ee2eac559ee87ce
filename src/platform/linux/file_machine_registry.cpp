// Reads the registry file as far as it is sound; writes it whole through a temporary file and a rename.
#include "platform/linux/file_machine_registry.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include "common/bounded_read.h"
#include "platform/linux/registry_file.h"

namespace oru::platform {

namespace {

// The file holds a handful of values; a bound keeps a damaged or hostile one from exhausting memory.
constexpr qint64 kMaxFileSize = 1024 * 1024;

// Whether a missing file could be made: the nearest existing folder above it is a folder, not a file.
bool creatable(const QString& path) {
    QFileInfo info(QFileInfo(path).absolutePath());
    while (!info.exists()) {
        const QString parent = info.absolutePath();
        if (parent == info.absoluteFilePath())
            return false;
        info = QFileInfo(parent);
    }
    return info.isDir();
}

// The file's values; false when the registry cannot be opened: the file cannot be read, or, missing, made.
bool load(const QString& path, RegistryFile* file) {
    QFile in(path);
    if (!in.exists()) {
        *file = RegistryFile();
        return creatable(path);
    }
    if (!in.open(QIODevice::ReadOnly))
        return false;
    *file = RegistryFile::parse(common::ReadBounded(in, kMaxFileSize));
    return true;
}

}  // namespace

FileMachineRegistry::FileMachineRegistry(const QString& filePath) : m_filePath(filePath) {}

QString FileMachineRegistry::DefaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.config");
    return base + QStringLiteral("/oru-launcher/registry.ini");
}

bool FileMachineRegistry::ReadMachineRegistryValue(int kind, const QString& key, const QString& name, QString& value) {
    RegistryFile file;
    if (!load(m_filePath, &file))
        return false;
    if (kind == Text || kind == Integer) {
        const auto stored = file.value(key, name);
        // A missing value reads as empty; one of the other kind cannot be read as this one.
        if (!stored) {
            value.clear();
            return false;
        }
        if (stored->kind != kind)
            return false;
        value = kind == Text ? stored->text.trimmed() : stored->text;
    }
    return !value.isEmpty();
}

bool FileMachineRegistry::WriteMachineRegistryValue(int kind,
                                                    const QString& key,
                                                    const QString& name,
                                                    const QString& value) {
    RegistryFile file;
    if (!load(m_filePath, &file) || !QDir().mkpath(QFileInfo(m_filePath).absolutePath()))
        return false;
    if (kind == Text) {
        file.setValue(key, name, RegistryValue{Text, value});
    } else if (kind == Integer) {
        bool ok = false;
        const int number = value.trimmed().toInt(&ok);
        if (!ok)
            return false;
        file.setValue(key, name, RegistryValue{Integer, QString::number(number)});
    }
    QSaveFile out(m_filePath);
    if (!out.open(QIODevice::WriteOnly))
        return false;
    const QByteArray bytes = file.serialize();
    if (out.write(bytes) != bytes.size()) {
        out.cancelWriting();
        return false;
    }
    return out.commit();
}

}  // namespace oru::platform
