// Confined entry output over directory file descriptors (openat with O_NOFOLLOW, renameat).
#include "unrar/confined_output.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <random>
#include <vector>

#include "unrar/confined_paths.h"
#include "unrar/unrar.h"

namespace oru::unrar {
namespace {

std::string tempName() {
    static std::atomic<unsigned> counter{0};
    // Drawn once: the counter already tells this process's names apart, the random part other processes'.
    static const unsigned salt = std::random_device()();
    // With process id 1200, the first name is .oru-unrar-1200-0-SALT.tmp and the next has 1 in
    // place of 0.
    return ".oru-unrar-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" + std::to_string(salt) +
           ".tmp";
}

}  // namespace

bool isSafeEntryName(const std::string& name) {
    if (name.empty() || name[0] == '/')
        return false;
    // Refuses "C:/x" and also "C:x", since the colon after a letter is enough.
    if (name.size() >= 2 && name[1] == ':' && isalpha(static_cast<unsigned char>(name[0])))
        return false;
    // Components are compared whole, so "a..b" passes while "a/../b" does not. A name like "./"
    // has no components left and is refused, which lets openParent take walk.back() without a
    // check of its own.
    const std::vector<std::string> parts = pathComponents(name);
    if (parts.empty())
        return false;
    for (const std::string& part : parts)
        if (part == "..")
            return false;
    return true;
}

// The temporary file must go first, because unlinkat still needs the folder descriptor.
ConfinedOutput::~ConfinedOutput() {
    discard();
    if (m_parent >= 0)
        ::close(m_parent);
}

// Can run repeatedly: each field is reset once its resource is released. After a successful commit
// both are already reset, so the destructor removes nothing.
void ConfinedOutput::discard() {
    if (m_file >= 0) {
        ::close(m_file);
        m_file = -1;
    }
    if (!m_temp.empty()) {
        ::unlinkat(m_parent, m_temp.c_str(), 0);
        m_temp.clear();
    }
}

// Resolves the target to an open folder in m_parent plus a leaf name in m_leaf. The entry name is
// checked even when fullName decides the place. On failure m_parent is left as it was.
int ConfinedOutput::openParent(const std::string* folder,
                               const std::string* fullName,
                               const std::string& entryName,
                               bool wholePath) {
    if (!isSafeEntryName(entryName))
        return ERAR_ECREATE;
    std::string root;
    std::vector<std::string> walk;
    if (fullName) {
        // The caller named the file; only its last component is ours to create.
        const size_t slash = fullName->find_last_of('/');
        // "/out/a.txt" gives root "/out" and leaf "a.txt", "/a.txt" gives root "/", and a bare
        // "a.txt" gives root ".".
        root = slash == std::string::npos ? "." : slash == 0 ? "/" : fullName->substr(0, slash);
        walk.push_back(slash == std::string::npos ? *fullName : fullName->substr(slash + 1));
        if (walk.back().empty() || walk.back() == "." || walk.back() == "..")
            return ERAR_ECREATE;
    } else {
        root = folder && !folder->empty() ? *folder : ".";
        walk = pathComponents(entryName);
    }
    if (!makeCallerFolder(root))
        return ERAR_ECREATE;
    int dir = ::open(root.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir < 0)
        return ERAR_ECREATE;
    m_leaf = wholePath ? std::string() : walk.back();
    // For "a/b/c.txt" a file opens a and b and leaves c.txt as the leaf; a directory entry walks
    // all three components, so the walk itself creates the folder.
    const size_t steps = wholePath ? walk.size() : walk.size() - 1;
    for (size_t i = 0; i < steps; ++i) {
        // The parent is closed as soon as the child is opened, whether or not that worked, so a
        // deep path holds at most two descriptors and a failure leaks none.
        const int child = openChildFolder(dir, walk[i]);
        ::close(dir);
        if (child < 0)
            return ERAR_ECREATE;
        dir = child;
    }
    m_parent = dir;
    return 0;
}

int ConfinedOutput::makeDirectory(const std::string* folder,
                                  const std::string* fullName,
                                  const std::string& entryName) {
    return openParent(folder, fullName, entryName, true);
}

int ConfinedOutput::begin(const std::string* folder, const std::string* fullName, const std::string& entryName) {
    if (int rc = openParent(folder, fullName, entryName, false))
        return rc;
    return createTemporary();
}

int ConfinedOutput::beginIn(int folder, const std::string& leaf) {
    if (leaf.empty() || leaf == "." || leaf == ".." || leaf.find('/') != std::string::npos)
        return ERAR_ECREATE;
    // The duplicate belongs to this object and is closed by the destructor; the caller keeps
    // ownership of its own descriptor.
    m_parent = ::fcntl(folder, F_DUPFD_CLOEXEC, 0);
    if (m_parent < 0)
        return ERAR_ECREATE;
    m_leaf = leaf;
    return createTemporary();
}

int ConfinedOutput::createTemporary() {
    m_temp = tempName();
    // The temporary file lies in the target's own folder so that the final rename need not cross
    // file systems. O_EXCL refuses a name that already exists, and 0600 keeps the data private
    // until commit sets the mode.
    m_file = ::openat(m_parent, m_temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
    if (m_file < 0) {
        // With the name forgotten, discard cannot unlink a file that this call did not create.
        m_temp.clear();
        return ERAR_ECREATE;
    }
    return 0;
}

bool ConfinedOutput::write(const void* data, size_t size) {
    const char* p = static_cast<const char*>(data);
    while (size > 0) {
        // A write may take only part of the data, so the loop advances by what was accepted and
        // retries after a signal.
        const ssize_t n = ::write(m_file, p, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        p += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

int ConfinedOutput::commit(int64_t mtime, uint32_t mode) {
    struct stat existing {};
    // An existing folder is not replaced. Because the link itself is examined, a symbolic link to
    // a folder passes this test and is replaced by the rename.
    if (::fstatat(m_parent, m_leaf.c_str(), &existing, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(existing.st_mode)) {
        discard();
        return ERAR_ECREATE;
    }
    ::fchmod(m_file, mode & 0777);
    // The access time is left alone and the modification time has whole seconds. It is set after
    // the last write, which would otherwise change it again.
    const struct timespec times[2] = {{0, UTIME_OMIT}, {static_cast<time_t>(mtime), 0}};
    ::futimens(m_file, times);
    // Some file systems report a failed write only on close, so the result decides whether the
    // file may be renamed. m_file is reset first to keep discard from closing the descriptor
    // twice.
    const bool closed = ::close(m_file) == 0;
    m_file = -1;
    if (!closed) {
        discard();
        return ERAR_EWRITE;
    }
    // rename replaces a symbolic link at the leaf instead of writing through it.
    if (::renameat(m_parent, m_temp.c_str(), m_parent, m_leaf.c_str()) != 0) {
        discard();
        return ERAR_ECREATE;
    }
    // The temporary name no longer exists, so the destructor must have nothing to unlink.
    m_temp.clear();
    return 0;
}

}  // namespace oru::unrar
