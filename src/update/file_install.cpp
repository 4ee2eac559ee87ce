// Puts a downloaded file in place by verified copy and rename.
#include "update/file_install.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <memory>

#include "common/system_text.h"
#include "update/file_md5.h"

namespace oru::update {

namespace {

// Copies the source into a temporary file beside the target, hashing the same bytes as they pass,
// and renames the copy over the target as the last step. Until that rename the target is not
// touched, so an earlier failure just drops the copy and returns false with a text. The error
// texts read errno, so they are built right after the failing call, before any clean-up that could
// change it.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

// Owns one descriptor and closes it on every return path; copying is barred because two owners
// would close the same number twice.
class Fd {
public:
    explicit Fd(int fd = -1) : m_fd(fd) {}
    ~Fd() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Fd(const Fd&) = delete;
    Fd& operator=(const Fd&) = delete;
    int get() const { return m_fd; }
    void reset(int fd) {
        if (m_fd >= 0)
            ::close(m_fd);
        m_fd = fd;
    }

private:
    int m_fd;
};

}  // namespace

bool InstallFile(const QString& source, const QString& target, const QString& expectedMd5, QString* error) {
    const QByteArray sourcePath = QFile::encodeName(source);
    const QByteArray targetPath = QFile::encodeName(target);
    const QFileInfo targetInfo(target);
    const QByteArray folder = QFile::encodeName(targetInfo.absolutePath());
    // In the target's own folder, because rename cannot cross file systems; the new GUID keeps two
    // runs from sharing a name.
    const QByteArray staging =
        folder + "/." + QFile::encodeName(targetInfo.fileName()) + '.' + common::NewGuidText().toLatin1() + ".oru-new";

    const Fd in(::open(sourcePath.constData(), O_RDONLY | O_CLOEXEC));
    if (in.get() < 0) {
        *error = QStringLiteral("cannot open %1: %2").arg(source, systemError());
        return false;
    }
    struct stat sourceStat {};
    struct stat targetStat {};
    ::fstat(in.get(), &sourceStat);
    // An existing target keeps its permission bits, say 0755; a new one takes the source's with
    // 0644 added, so 0600 becomes 0644.
    const mode_t mode =
        (::stat(targetPath.constData(), &targetStat) == 0 ? targetStat.st_mode : sourceStat.st_mode | 0644) & 0777;

    // An unnamed file in the target's folder: until it is whole and checked, nothing in the folder shows it.
    bool unnamed = true;
    Fd out(::open(folder.constData(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (out.get() < 0) {
        unnamed = false;  // the file system has no unnamed files: write under the hidden staging name
        out.reset(::open(staging.constData(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode));
        if (out.get() < 0) {
            *error = QStringLiteral("cannot write in %1: %2").arg(targetInfo.absolutePath(), systemError());
            return false;
        }
    }
    const auto dropStaging = [&] {
        // An unnamed file vanishes when its descriptor closes, so only a named one has to be
        // removed.
        if (!unnamed)
            ::unlink(staging.constData());
    };
    QString hex;
    if (!Md5OfDescriptor(in.get(), out.get(), &hex, error)) {
        *error = target + QStringLiteral(": ") + *error;
        dropStaging();
        return false;
    }
    if (!expectedMd5.trimmed().isEmpty() && !SameMd5Text(hex, expectedMd5)) {
        *error = QStringLiteral("%1: MD5 %2 differs from the expected %3").arg(target, hex, expectedMd5.trimmed());
        dropStaging();
        return false;
    }
    ::fchmod(out.get(), mode);
    // The data is flushed before the rename, so after a crash the target's name does not stand for
    // a half-written copy.
    if (::fsync(out.get()) != 0) {
        *error = QStringLiteral("cannot write %1: %2").arg(target, systemError());
        dropStaging();
        return false;
    }
    if (unnamed) {
        const QByteArray procPath = "/proc/self/fd/" + QByteArray::number(out.get());
        // linkat fails on an existing name, so the copy first gets the staging name and rename
        // does the replacing.
        if (::linkat(AT_FDCWD, procPath.constData(), AT_FDCWD, staging.constData(), AT_SYMLINK_FOLLOW) != 0) {
            *error = QStringLiteral("cannot name the copy of %1: %2").arg(target, systemError());
            return false;
        }
    }
    if (::rename(staging.constData(), targetPath.constData()) != 0) {
        *error = QStringLiteral("cannot replace %1: %2").arg(target, systemError());
        ::unlink(staging.constData());
        return false;
    }
    return true;
}

}  // namespace oru::update
