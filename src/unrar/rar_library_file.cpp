// Writes the embedded RAR library out once and removes it when the launcher ends.
#include "unrar/rar_library_file.h"

#include <sys/file.h>

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryFile>

// The resource object file is only linked in when something refers to its initialiser.
static void initUnrarResource() {
    Q_INIT_RESOURCE(unrar);
}

namespace oru::unrar {

namespace {

// A launcher that was killed could not remove its copy. Every running launcher holds a lock on its own, so a
// copy of these very bytes that nobody holds is a dead launcher's and goes; anything else is left alone.
void removeStaleCopies(const QString& folder, const QByteArray& library) {
    // Names are matched by hand (a name filter would compile a regular expression at every start) before anything
    // else is asked of an entry, as the temporary folder may hold many.
    QDirIterator entries(folder, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    while (entries.hasNext()) {
        const QString path = entries.next();
        const QString name = entries.fileName();
        if (name.size() != 9 || !name.startsWith(QLatin1String("tmp")) || !entries.fileInfo().isFile() ||
            entries.fileInfo().isSymLink())
            continue;
        QFile copy(path);
        if (copy.size() != library.size() || !copy.open(QIODevice::ReadOnly))
            continue;
        if (::flock(copy.handle(), LOCK_EX | LOCK_NB) != 0)
            continue;  // a running launcher's
        if (copy.readAll() == library)
            copy.remove();
    }
}

}  // namespace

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
    const QByteArray bytes = source.open(QIODevice::ReadOnly) ? source.readAll() : QByteArray();
    bool ok = !bytes.isEmpty();
    if (ok)
        removeStaleCopies(QDir::tempPath(), bytes);
    auto file = std::make_unique<QTemporaryFile>(QDir::tempPath() + QStringLiteral("/tmpXXXXXX"));
    // Locked before a byte is written, and kept open (so locked) until the file is removed.
    ok = ok && file->open() && ::flock(file->handle(), LOCK_EX | LOCK_NB) == 0;
    ok = ok && file->write(bytes) == bytes.size() && file->flush();
    if (!ok) {
        if (message)
            *message = failureMessage();
        return false;
    }
    m_file = std::move(file);
    return true;
}

QString RarLibraryFile::path() const {
    return m_file ? m_file->fileName() : QString();
}

}  // namespace oru::unrar
