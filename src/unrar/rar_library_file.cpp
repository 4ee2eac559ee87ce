// Writes the embedded RAR library out once and removes it when the launcher ends.
#include "unrar/rar_library_file.h"

#include <QDir>
#include <QFile>
#include <QTemporaryFile>

// The resource object file is only linked in when something refers to its initialiser.
static void initUnrarResource() {
    Q_INIT_RESOURCE(unrar);
}

namespace oru::unrar {

QString RarLibraryFile::failureMessage() {
    return QStringLiteral("启动登陆器失败，登陆器已损坏。Code(RARDLL)");
}

RarLibraryFile::RarLibraryFile(QString resource) : m_resource(std::move(resource)) {
    initUnrarResource();
}

RarLibraryFile::~RarLibraryFile() = default;

bool RarLibraryFile::write(QString* message) {
    m_file.reset();
    QFile source(m_resource);
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    bool ok = source.open(QIODevice::ReadOnly) && file->open();
    if (ok) {
        const QByteArray bytes = source.readAll();
        ok = !bytes.isEmpty() && file->write(bytes) == bytes.size() && file->flush();
    }
    if (!ok) {
        if (message)
            *message = failureMessage();
        return false;
    }
    file->close();
    m_file = std::move(file);
    return true;
}

QString RarLibraryFile::path() const {
    return m_file ? m_file->fileName() : QString();
}

}  // namespace oru::unrar
